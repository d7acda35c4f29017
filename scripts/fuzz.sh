#!/usr/bin/env bash
# Fuzzes the loaders that read outside input (maps, the level checker,
# atlases, fonts, skeletal files, pictures, the save store) with libFuzzer,
# ASan and UBSan, in a clang build of its own: build/fuzz.
#
#   scripts/fuzz.sh [TARGET] [SECONDS]
#
# TARGET: a fuzzer of tests/fuzz (MapLoaderFuzz, PictureFuzz, ...; "all", the
# default, runs each in turn). SECONDS: how long each one fuzzes (default 60).
# Each starts from its corpus in tests/fuzz/corpus/TARGET; new inputs and any
# crash land in build/fuzz/tests/fuzz/work/TARGET/. A crash found: fix it, then
# copy the crash file into the corpus, so that it stays a test.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-all}"
seconds="${2:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBRAMBLEWAY_FUZZ=ON -DBRAMBLEWAY_TESTS=OFF -DBRAMBLEWAY_BENCH=OFF -DBRAMBLEWAY_FUZZ_SECONDS="$seconds" >/dev/null
jobs="${BRAMBLEWAY_JOBS:-$(nproc)}"
cmake --build build/fuzz --target fuzzers -j"$jobs"
cd build/fuzz
if [ "$target" = all ]; then
  ctest -L fuzz --output-on-failure
else
  [ -d "../../tests/fuzz/corpus/$target" ] || { echo "fuzz.sh: no fuzzer '$target' (see tests/fuzz/*Fuzz.cpp)" >&2; exit 2; }
  ctest -L fuzz -R "^fuzz\.$target\$" --output-on-failure
fi
