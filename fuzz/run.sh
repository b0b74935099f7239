#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each briefly from its seed corpus (fuzz/corpus/NAME);
# new inputs that they find go to a scratch copy, not into the tree. Names given run only those
# fuzzers; arguments that start with '-' go to libFuzzer.
#   fuzz/run.sh                                   every fuzzer, 10 seconds each
#   fuzz/run.sh dos_tail -max_total_time=600
#   fuzz/run.sh -runs=10000000 -max_total_time=0  ten million executions each
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

names=()
options=()
for argument in "$@"; do
  case "$argument" in
    -*) options+=("$argument") ;;
    *) names+=("$argument") ;;
  esac
done
[ ${#names[@]} -gt 0 ] || mapfile -t names <"$build/fuzzers.txt"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in "${names[@]}"; do
  fuzzer="$build/${name}_fuzzer"
  if [ ! -x "$fuzzer" ]; then
    echo "no fuzzer named $name: $(tr '\n' ' ' <"$build/fuzzers.txt")" >&2
    exit 2
  fi
  mkdir "$scratch/$name"
  # libFuzzer reports every new input; that goes to a log, and only the summary is shown unless
  # something was found.
  log="$build/$name.log"
  started=$SECONDS
  # An input that fails is kept beside the log, as build/fuzz/NAME-crash-HASH or the like.
  if ! "$fuzzer" -max_total_time=10 -max_len=4096 -print_final_stats=1 \
      -artifact_prefix="$build/$name-" ${options[@]+"${options[@]}"} \
      "$scratch/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  echo "$name: $((SECONDS - started)) s," \
    "$(grep -E '^stat::number_of_executed_units' "$log" | sed 's/.*: *//') executions," \
    "peak $(grep -E '^stat::peak_rss_mb' "$log" | sed 's/.*: *//') MB"
done
