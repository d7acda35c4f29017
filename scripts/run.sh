#!/usr/bin/env bash
# Builds the game (release, no sanitizers) into build/game and starts it.
# Any arguments are passed to the game (see docs/host.md).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/game -DCMAKE_BUILD_TYPE=Release -DBRAMBLEWAY_SANITIZE=OFF -DBRAMBLEWAY_TESTS=OFF -DBRAMBLEWAY_BENCH=OFF
cmake --build build/game -j"$(nproc)" --target brambleway asset_pack
exec build/game/desktop/brambleway "$@"
