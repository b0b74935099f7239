#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it. Options go to the game.
set -euo pipefail
cd "$(dirname "$0")"
.ci/install-deps play
cmake --preset default -DVORTELAN_TESTS=OFF -DVORTELAN_BENCHMARKS=OFF >/dev/null
cmake --build --preset default -j "$(nproc)" --target vortelan
exec build/default/src/app/vortelan "$@"
