#!/usr/bin/env bash
# Builds the sanitised test build into build/test and runs every test through
# CTest; then fuzzes each loader for a few seconds in the clang build
# (build/fuzz, CTest label "fuzz"; scripts/fuzz.sh). BRAMBLEWAY_FUZZ_SECONDS=0
# skips the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DBRAMBLEWAY_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
(cd build/test && ctest --output-on-failure -j"$(nproc)" "$@")
fuzz_seconds="${BRAMBLEWAY_FUZZ_SECONDS:-3}"
if [ "$fuzz_seconds" != 0 ] && [ $# -eq 0 ]; then
  scripts/fuzz.sh all "$fuzz_seconds"
fi
