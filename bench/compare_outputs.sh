#!/usr/bin/env bash
# Runs two builds of the headless host over the same sessions and compares every output byte
# for byte: the shots, the trace, the WAV and the GIF, the exit status and what each printed.
#
#   bench/compare_outputs.sh BEFORE AFTER
#
# BEFORE and AFTER are each a vortelan program, or a git revision of this repository, which is
# then built (a release build of the program alone, in a temporary folder). The sessions: the
# scripts in tests/headless/scenarios, docs/scripts and the script fuzzer's corpus (the bad
# ones too), in both languages and with the speaker filter on and off; the benchmark's
# ten-minute session; and half an hour of random play from bench/long_session.py, also across
# midnight.
# JOBS sets the build's parallel jobs (default 6); KEEP=1 keeps the outputs. Exits 1 when any
# output differs.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BEFORE AFTER (each a vortelan program or a git revision)" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vortelan-compare.XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
  echo "outputs kept in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# The program for one argument: the file itself, or the revision built.
program() {
  local what=$1 side=$2
  if [ -f "$what" ] && [ -x "$what" ]; then
    realpath "$what"
    return
  fi
  local source="$work/$side-source" build="$work/$side-build"
  mkdir -p "$source"
  git -C "$repo" archive "$what" | tar -x -C "$source"
  cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTELAN_TESTS=OFF \
    -DVORTELAN_BENCHMARKS=OFF >"$work/$side-build.log" 2>&1
  cmake --build "$build" -j "${JOBS:-6}" --target vortelan >>"$work/$side-build.log" 2>&1 || {
    echo "building $what failed; see $work/$side-build.log" >&2
    trap - EXIT
    exit 2
  }
  echo "$build/src/app/vortelan"
}
before=$(program "$1" before)
after=$(program "$2" after)

# The sessions, in one folder that both runs read, so that the messages name the same files.
sessions="$work/sessions"
mkdir -p "$sessions"
cp "$repo"/tests/headless/scenarios/*.script "$sessions/"
for file in "$repo"/docs/scripts/*.script; do cp "$file" "$sessions/docs-$(basename "$file")"; done
for file in "$repo"/fuzz/corpus/script/*.script; do cp "$file" "$sessions/fuzz-$(basename "$file")"; done
cp "$repo/bench/ten_minutes.script" "$sessions/"
python3 "$repo/bench/long_session.py" --minutes 30 --seed 1 >"$sessions/long.script"

# Each case: a name, a script and the options beside the outputs.
cases=()
for script in "$sessions"/*.script; do
  name=$(basename "$script" .script)
  cases+=("$name|$script|")
  case "$name" in
    fuzz-*) ;;
    *) cases+=("$name-en|$script|--language en" "$name-unfiltered|$script|--speaker-filter off") ;;
  esac
done
cases+=("long-midnight|$sessions/long.script|--start-tick 1572000 --language en")

run_all() {
  local vortelan=$1 out=$2
  for entry in "${cases[@]}"; do
    IFS='|' read -r name script options <<<"$entry"
    local dir="$out/$name"
    mkdir -p "$dir"
    # shellcheck disable=SC2086 # the options are words
    (cd "$dir" && set +e
     "$vortelan" --headless "$script" $options --shots shots --trace trace.txt --wav sound.wav \
       --gif run.gif >stdout.txt 2>stderr.txt
     echo $? >status.txt)
  done
}
run_all "$before" "$work/before"
run_all "$after" "$work/after"

files=$(find "$work/before" -type f | wc -l)
if diff -rq "$work/before" "$work/after" >"$work/differences.txt"; then
  echo "identical: ${#cases[@]} runs, $files files"
  exit 0
fi
sed "s|$work/||g" "$work/differences.txt" >"$work/differences-short.txt"
head -40 "$work/differences-short.txt"
# The first lines where the first few texts part.
mapfile -t texts < <(grep -o "$work/before/[^ ]*\.txt" "$work/differences.txt" || true)
for file in "${texts[@]:0:3}"; do
  echo "--- ${file#"$work/"}"
  diff "$file" "$work/after/${file#"$work/before/"}" >"$work/text-difference.txt" || true
  head -10 "$work/text-difference.txt"
done
echo "DIFFERENT: $(wc -l <"$work/differences.txt") files differ or are missing" \
  "(${#cases[@]} runs, $files files in the first)" >&2
exit 1
