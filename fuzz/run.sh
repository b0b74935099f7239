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
# libFuzzer reports every new input; that goes to a log, and only the summary is shown unless
# something was found.
log="$build/fuzz.log"
if ! "$build/script_fuzzer" -max_total_time=20 -max_len=4096 -print_final_stats=1 "$@" \
    "$scratch" fuzz/corpus >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log"
