#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (the browser
# build's too: emscripten, node, chromium and its driver).
# As root it installs what is missing; otherwise it prints the apt-get line and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libpugixml-dev libplist++-dev libplist-dev nlohmann-json3-dev
  libpng-dev libjpeg62-turbo-dev libstb-dev zlib1g-dev
  clang libclang-rt-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libcairo2-dev libfreetype-dev libvorbis-dev libogg-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-mesa0 xvfb xauth
  openjdk-17-jdk-headless
  emscripten ninja-build dpkg-dev chromium chromium-driver nodejs
)
# The browser build's tests drive chromium from node; node from another source
# may carry its own npm, which Debian's npm package would clash with.
if ! command -v npm >/dev/null 2>&1; then PACKAGES+=(npm); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
