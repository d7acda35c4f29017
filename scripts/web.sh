#!/usr/bin/env bash
# Builds Brambleway for the browser (WebAssembly, emscripten) into build/web:
# index.html, brambleway.js, brambleway.wasm and brambleway.data (the asset
# pack), ready to serve, plus brambleway-node.js/.wasm, the headless game for
# node (the replay tests run it). Prints the sizes that matter on a phone.
#
#   scripts/web.sh                 build (the dependencies once, then the game)
#   scripts/web.sh --serve [PORT]  build, then serve build/web on 127.0.0.1
#   scripts/web.sh --deps          build only the dependencies
#   scripts/web.sh --test-tools    build, and install the browser tests' npm
#                                  packages (tests/web) into build/web-deps/npm
#
# The libraries the game links are built from Debian's source packages at the
# versions pinned below, once, into build/web-deps (kept between runs; delete
# it to start over). The asset pack is the one a native build generates:
# BRAMBLEWAY_ASSETS names its folder (default build/game/Resources, which is
# brought up to date first). WEB_JOBS caps the parallel jobs (default: cores, at
# most 6).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build/web-deps
OUT=$ROOT/build/web
PREFIX=$DEPS/prefix
JOBS=${WEB_JOBS:-$(nproc)}
if [ "$JOBS" -gt 6 ]; then JOBS=6; fi

serve=""
port=8060
deps_only=""
test_tools=""
while [ $# -gt 0 ]; do
  case "$1" in
    --serve)
      serve=1
      if [ $# -gt 1 ] && [[ "$2" =~ ^[0-9]+$ ]]; then port=$2; shift; fi
      ;;
    --deps) deps_only=1 ;;
    --test-tools) test_tools=1 ;;
    -h | --help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

# Debian source package, upstream version: the libraries of the game.
# SDL2_image reads PNG and JPEG with its built-in stb_image and SDL2_mixer
# plays Ogg Vorbis with its built-in stb_vorbis, so libogg and libvorbis are
# not needed in the browser.
SOURCES=(
  "zlib 1.2.13.dfsg"
  "libpng1.6 1.6.39"
  "libjpeg-turbo 2.1.5"
  "pugixml 1.13"
  "box2d 2.4.1"
  "libplist 2.2.0"
  "freetype 2.12.1+dfsg"
  "libsdl2 2.26.5+dfsg"
  "libsdl2-image 2.6.3+dfsg"
  "libsdl2-mixer 2.6.2+dfsg"
  "libsdl2-ttf 2.20.1+dfsg"
)
# Everything in build/web-deps is rebuilt when this changes.
DEPS_FLAGS="-O2"

log() { printf '[web] %s\n' "$*"; }
elapsed() { echo $(( $(date +%s) - $1 ))s; }

# ---- tools: emscripten, node (and the browser tests' chromium) ----------------

scripts/deps.sh
export NODE_PATH=/usr/share/nodejs  # emscripten's JS optimiser needs Debian's acorn
EMROOT=$(em-config EMSCRIPTEN_ROOT)

# ---- the pinned source packages -------------------------------------------------

# apt-get source needs deb-src entries: the same Debian archive and suites as
# the deb entries already configured, nothing else.
ensure_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then return; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "web.sh: apt has no deb-src entries; add them for Debian's archive (as root) and run again" >&2
    exit 1
  fi
  local added=/etc/apt/sources.list.d/debian-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$added"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/debian-src.list
  fi
  log "added deb-src entries; apt-get update"
  apt-get update -qq
}

# Unpacks Debian's source of $1 at upstream version $2 into $DEPS/src, trying
# the archive's revisions of that version newest first (a security revision's
# files may be missing from a mirror).
fetch_source() {
  local pkg=$1 upstream=$2 dir=$DEPS/src
  if [ -f "$dir/$pkg-$upstream.unpacked" ]; then return; fi
  ensure_deb_src
  mkdir -p "$dir"
  local versions v
  versions=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -rV | uniq)
  for v in $versions; do
    local bare=${v#*:}
    [ "${bare%-*}" = "$upstream" ] || continue
    if (cd "$dir" && apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1); then
      # apt checked the files against the archive's signed index; dpkg-source
      # has no keyring to check the maintainer's signature again and says so.
      (cd "$dir" && rm -rf "$pkg-$upstream" &&
        dpkg-source -x "${pkg}_${bare}.dsc" "$pkg-$upstream" >"$pkg.unpack.log" 2>&1)
      touch "$dir/$pkg-$upstream.unpacked"
      log "source $pkg $v"
      return
    fi
  done
  echo "web.sh: Debian's archive has no source of $pkg $upstream" >&2
  exit 1
}

# ---- the dependency build -------------------------------------------------------

src_of() { echo "$DEPS/src/$1-$2"; }

# emcmake with our toolchain; static libraries into $PREFIX (or, with
# CMAKE_DEP_TARGET, only that target built and left in the build folder).
cmake_dep() {
  local name=$1 src=$2
  shift 2
  local build=$DEPS/build/$name
  rm -rf "$build"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/web/toolchain.cmake" \
    -DBRAMBLEWAY_WEB_DEPS="$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$DEPS_FLAGS -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$DEPS_FLAGS -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  if [ -n "${CMAKE_DEP_TARGET:-}" ]; then
    cmake --build "$build" -j"$JOBS" --target "$CMAKE_DEP_TARGET" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
    return
  fi
  cmake --build "$build" -j"$JOBS" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log"; return 1; }
}

# Compiles C sources straight into lib$name.a (for libraries whose own build
# needs autotools or generators we do without).
archive_dep() {
  local name=$1 src=$2 flags=$3
  shift 3
  local build=$DEPS/build/$name
  rm -rf "$build" && mkdir -p "$build" "$PREFIX/lib"
  local objects=() commands=() f
  for f in "$@"; do
    objects+=("$build/$(echo "${f%.*}" | tr / _).o")
    commands+=("emcc $DEPS_FLAGS $flags -c $src/$f -o ${objects[-1]}")
  done
  printf '%s\n' "${commands[@]}" | xargs -P "$JOBS" -I{} sh -c '{}' >"$build.log" 2>&1 ||
    { tail -30 "$build.log"; return 1; }
  rm -f "$PREFIX/lib/lib$name.a"
  emar rcs "$PREFIX/lib/lib$name.a" "${objects[@]}"
}

dep_zlib() {
  local src
  src=$(src_of zlib 1.2.13.dfsg)
  # What zlib's own configure does on a system with unistd.h.
  sed -i '/^#ifdef HAVE_UNISTD_H.* may be/s/def HAVE_UNISTD_H\(.*\) may be/ 1\1 was/' "$src/zconf.h"
  archive_dep z "$src" "" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c \
    infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  mkdir -p "$PREFIX/include" && cp "$src/zlib.h" "$src/zconf.h" "$PREFIX/include/"
}

dep_libpng1_6() {
  local src
  src=$(src_of libpng1.6 1.6.39)
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  archive_dep png16 "$src" "-I$PREFIX/include -DPNG_ARM_NEON_OPT=0" png.c pngerror.c pngget.c pngmem.c \
    pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c \
    pngwtran.c pngwutil.c
  ln -sf libpng16.a "$PREFIX/lib/libpng.a"
  cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$PREFIX/include/"
}

# The library alone: its command-line programs would each be a wasm link.
# The sizes of size_t and long are given: emscripten's type-size check
# answers 7 for them.
dep_libjpeg_turbo() {
  local src build=$DEPS/build/libjpeg
  src=$(src_of libjpeg-turbo 2.1.5)
  CMAKE_DEP_TARGET=jpeg-static cmake_dep libjpeg "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
  cp "$build/libjpeg.a" "$PREFIX/lib/"
  cp "$build/jconfig.h" "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$PREFIX/include/"
}

dep_pugixml() {
  cmake_dep pugixml "$(src_of pugixml 1.13)" -DPUGIXML_BUILD_TESTS=OFF
}

dep_box2d() {
  cmake_dep box2d "$(src_of box2d 2.4.1)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
}

dep_libplist() {
  local src
  src=$(src_of libplist 2.2.0)
  archive_dep plist-2.0 "$src" "-I$src/include -I$src/src -I$src/libcnary/include -D__LITTLE_ENDIAN__=1 \
-DHAVE_STRNDUP -DHAVE_STRDUP -DHAVE_GMTIME_R -DHAVE_LOCALTIME_R -DHAVE_TIMEGM -DHAVE_MEMMEM \
-DHAVE_TM_TM_GMTOFF -DHAVE_TM_TM_ZONE -DHAVE_STRPTIME -DHAVE_FVISIBILITY -fvisibility=hidden" \
    src/base64.c src/bytearray.c src/hashtable.c src/ptrarray.c src/time64.c src/xplist.c src/bplist.c \
    src/plist.c libcnary/node.c libcnary/node_list.c
  mkdir -p "$PREFIX/include/plist" "$PREFIX/lib/pkgconfig"
  cp "$src/include/plist/plist.h" "$PREFIX/include/plist/"
  cat >"$PREFIX/lib/pkgconfig/libplist-2.0.pc" <<EOF
prefix=$PREFIX
Name: libplist
Description: Apple property lists (static, for the browser)
Version: 2.2.0
Libs: \${prefix}/lib/libplist-2.0.a
Cflags: -I\${prefix}/include
EOF
}

dep_freetype() {
  cmake_dep freetype "$(src_of freetype 2.12.1+dfsg)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

# SDL and its satellites: their sources compiled straight (as emscripten's
# own SDL ports do), since their CMake checks would link a test program per
# check with emcc, minutes on a small machine. SDL reads its settings for the
# browser from its own SDL_config_emscripten.h.
SDL_VERSION_FLAGS() { echo "-DBUILD_SDL -DSDL_BUILD_MAJOR_VERSION=$1 -DSDL_BUILD_MINOR_VERSION=$2 -DSDL_BUILD_MICRO_VERSION=$3"; }

dep_libsdl2() {
  local src
  src=$(src_of libsdl2 2.26.5+dfsg)
  local dirs="atomic audio audio/emscripten audio/dummy audio/disk cpuinfo dynapi events file
    filesystem/emscripten haptic haptic/dummy joystick joystick/emscripten libm loadso/dlopen locale
    locale/emscripten misc misc/dummy power power/emscripten render render/opengles2 render/software
    sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/emscripten
    video/yuv2rgb"
  local files=() d f
  for f in "$src"/src/*.c; do files+=("src/${f##*/}"); done
  for d in $dirs; do
    for f in "$src/src/$d"/*.c; do [ -e "$f" ] && files+=("src/$d/${f##*/}"); done
  done
  archive_dep SDL2 "$src" "-I$src/include -w" "${files[@]}"
  mkdir -p "$PREFIX/include/SDL2" && cp "$src"/include/*.h "$PREFIX/include/SDL2/"
}

dep_libsdl2_image() {
  local src files=() f
  src=$(src_of libsdl2-image 2.6.3+dfsg)
  # Every format's file: the ones not asked for build as stubs IMG.c links to.
  for f in "$src"/IMG*.c; do [ "${f##*/}" = IMG_WIC.c ] || files+=("${f##*/}"); done
  archive_dep SDL2_image "$src" "-I$PREFIX/include/SDL2 -w $(SDL_VERSION_FLAGS 2 6 3) -DUSE_STBIMAGE \
-DLOAD_PNG -DLOAD_JPG -DSDL_IMAGE_SAVE_PNG=1 -DSDL_IMAGE_SAVE_JPG=0" "${files[@]}"
  cp "$src/SDL_image.h" "$PREFIX/include/SDL2/"
}

dep_libsdl2_mixer() {
  local src files=() f
  src=$(src_of libsdl2-mixer 2.6.2+dfsg)
  for f in "$src"/src/*.c "$src"/src/codecs/*.c; do files+=("${f#"$src"/}"); done
  archive_dep SDL2_mixer "$src" "-I$PREFIX/include/SDL2 -I$src/include -I$src/src -I$src/src/codecs -w \
$(SDL_VERSION_FLAGS 2 6 2) -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB" "${files[@]}"
  cp "$src/include/SDL_mixer.h" "$PREFIX/include/SDL2/"
}

dep_libsdl2_ttf() {
  local src
  src=$(src_of libsdl2-ttf 2.20.1+dfsg)
  archive_dep SDL2_ttf "$src" "-I$PREFIX/include/SDL2 -I$PREFIX/include/freetype2 -w $(SDL_VERSION_FLAGS 2 20 1)" \
    SDL_ttf.c
  cp "$src/SDL_ttf.h" "$PREFIX/include/SDL2/"
}

# The CMake packages the game's build asks for, naming the archives by path.
write_sdl_packages() {
  local pkg lib deps
  for entry in "SDL2 SDL2 " "SDL2_image SDL2_image SDL2::SDL2" "SDL2_mixer SDL2_mixer SDL2::SDL2" \
    "SDL2_ttf SDL2_ttf SDL2::SDL2;$PREFIX/lib/libfreetype.a"; do
    read -r pkg lib deps <<<"$entry"
    mkdir -p "$PREFIX/lib/cmake/$pkg"
    cat >"$PREFIX/lib/cmake/$pkg/${pkg}Config.cmake" <<EOF2
# Written by scripts/web.sh: the static $lib built for the browser.
if(NOT TARGET $pkg::$pkg)
  add_library($pkg::$pkg STATIC IMPORTED)
  set_target_properties($pkg::$pkg PROPERTIES
    IMPORTED_LOCATION "$PREFIX/lib/lib$lib.a"
    INTERFACE_INCLUDE_DIRECTORIES "$PREFIX/include/SDL2;$PREFIX/include"
    INTERFACE_LINK_LIBRARIES "$deps")
endif()
EOF2
  done
}

build_deps() {
  local key
  # The recipe: versions, flags, compiler and the build functions themselves.
  key=$( (printf '%s\n' "${SOURCES[@]}" "$DEPS_FLAGS" "$(emcc --version | head -1)"
          declare -f cmake_dep archive_dep write_sdl_packages SDL_VERSION_FLAGS $(declare -F | awk '$3 ~ /^dep_/ {print $3}')) |
        sha1sum | cut -c1-12)
  if [ -f "$DEPS/ready-$key" ]; then return; fi
  local t0 entry pkg upstream t
  t0=$(date +%s)
  for entry in "${SOURCES[@]}"; do
    read -r pkg upstream <<<"$entry"
    fetch_source "$pkg" "$upstream"
  done
  rm -rf "$PREFIX" "$DEPS/build" "$DEPS"/ready-*
  mkdir -p "$PREFIX/include"
  # Header-only libraries the engine uses, from Debian's -dev packages.
  cp -r /usr/include/nlohmann /usr/include/stb "$PREFIX/include/"
  mkdir -p "$PREFIX/share/cmake" && cp -r /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/"
  for entry in "${SOURCES[@]}"; do
    read -r pkg upstream <<<"$entry"
    t=$(date +%s)
    "dep_${pkg//[-.]/_}"
    log "built $pkg $upstream ($(elapsed "$t"))"
  done
  write_sdl_packages
  touch "$DEPS/ready-$key"
  log "dependencies ready in $(elapsed "$t0")"
}

t_start=$(date +%s)
build_deps
if [ -n "$deps_only" ]; then exit 0; fi

# ---- the asset pack of a native build -------------------------------------------

ASSETS=${BRAMBLEWAY_ASSETS:-$ROOT/build/game/Resources}
if [ -z "${BRAMBLEWAY_ASSETS:-}" ]; then
  t=$(date +%s)
  cmake -S . -B build/game -DCMAKE_BUILD_TYPE=Release -DBRAMBLEWAY_SANITIZE=OFF -DBRAMBLEWAY_TESTS=OFF \
    -DBRAMBLEWAY_BENCH=OFF >/dev/null
  cmake --build build/game -j"$JOBS" --target asset_pack >/dev/null
  log "asset pack of build/game up to date ($(elapsed "$t"))"
fi
if [ ! -d "$ASSETS" ]; then
  echo "web.sh: no asset pack in $ASSETS" >&2
  exit 1
fi

# ---- the game -------------------------------------------------------------------

t=$(date +%s)
cmake -S . -B "$OUT/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/web/toolchain.cmake" \
  -DBRAMBLEWAY_WEB_DEPS="$PREFIX" -DBRAMBLEWAY_WEB_ASSETS="$ASSETS" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DBRAMBLEWAY_TESTS=OFF -DBRAMBLEWAY_BENCH=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON >"$OUT.configure.log" 2>&1 || { cat "$OUT.configure.log"; exit 1; }
cmake --build "$OUT/build" -j"$JOBS" --target brambleway brambleway-node
for f in brambleway.js brambleway.wasm brambleway.data brambleway-node.js brambleway-node.wasm; do
  cp "$OUT/build/desktop/$f" "$OUT/$f" 2>/dev/null || cp "$OUT/build/web/$f" "$OUT/$f"
done
cp web/index.html web/page.js "$OUT/"
log "game built ($(elapsed "$t")); all in $(elapsed "$t_start")"

kib() { echo "$(( ($1 + 1023) / 1024 )) KiB"; }
wasm=$(stat -c %s "$OUT/brambleway.wasm")
wasm_gz=$(gzip -9 -c "$OUT/brambleway.wasm" | wc -c)
js_gz=$(gzip -9 -c "$OUT/brambleway.js" | wc -c)
data=$(stat -c %s "$OUT/brambleway.data")
data_gz=$(gzip -9 -c "$OUT/brambleway.data" | wc -c)
log "brambleway.wasm $(kib "$wasm") ($(kib "$wasm_gz") gzipped), brambleway.js $(kib "$js_gz") gzipped"
log "asset pack brambleway.data $(kib "$data") ($(kib "$data_gz") gzipped)"
printf '{"wasm": %d, "wasm_gzip": %d, "js_gzip": %d, "data": %d, "data_gzip": %d}\n' \
  "$wasm" "$wasm_gz" "$js_gz" "$data" "$data_gz" >"$OUT/sizes.json"

# puppeteer-core (driving the installed chromium, never a downloaded one) and
# pngjs, at the versions of tests/web/package-lock.json.
if [ -n "$test_tools" ]; then
  npm_dir=$DEPS/npm
  if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
    rm -rf "$npm_dir" && mkdir -p "$npm_dir"
    cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
    (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    log "test tools installed in $npm_dir"
  fi
fi

if [ -n "$serve" ]; then
  log "serving build/web at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$OUT"
fi
