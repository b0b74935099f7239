#!/usr/bin/env bash
# Builds the script reader's fuzzer with clang and runs it briefly from the seed corpus; new
# inputs that it finds go to a scratch copy, not into the tree. Extra arguments go to libFuzzer.
#   fuzz/run.sh                   20 seconds
#   fuzz/run.sh -max_total_time=600
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/script_fuzzer" -max_total_time=20 -max_len=4096 -print_final_stats=1 "$@" "$scratch" fuzz/corpus
