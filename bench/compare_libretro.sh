#!/usr/bin/env bash
# The libretro core's figures before and after, from one run: builds the core with its benchmark
# (bench/libretro_bench.cpp) at a git revision and from the working tree, each in a folder of
# its own, then runs the two benchmarks in turn, round after round, and prints the medians.
# Both builds are timed by this tree's benchmark and test frontend, so they are timed alike.
#
#   bench/compare_libretro.sh [REVISION [ROUNDS]]     (defaults: main, 5)
#
# JOBS (default 6) is the build's parallelism; CPUS (default: none) a taskset list to pin the
# benchmarks to; FILTER (default: all) a regular expression of the benchmarks to run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
revision="${1:-main}"
rounds="${2:-5}"
jobs="${JOBS:-6}"
pin=()
if [ -n "${CPUS:-}" ]; then pin=(taskset -c "$CPUS"); fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir "$work/before-src"
git -C "$root" archive "$revision" | tar -x -C "$work/before-src"
cp "$root/bench/libretro_bench.cpp" "$work/before-src/bench/"
cp "$root/tests/libretro/frontend.hpp" "$root/tests/libretro/frontend.cpp" \
  "$work/before-src/tests/libretro/"

build() {  # SOURCE BUILD
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTELAN_BENCHMARKS=ON \
    -DVORTELAN_LIBRETRO=ON >"$2.log" 2>&1
  cmake --build "$2" -j "$jobs" --target vortelan_libretro_bench >>"$2.log" 2>&1 ||
    { tail -30 "$2.log" >&2; exit 1; }
}
echo "building $revision and the working tree..." >&2
build "$work/before-src" "$work/before"
build "$root" "$work/after"

for round in $(seq "$rounds"); do
  for side in before after; do
    echo "round $round of $rounds: $side" >&2
    "${pin[@]}" "$work/$side/bench/vortelan_libretro_bench" --benchmark_min_time=0.2 \
      --benchmark_filter="${FILTER:-.}" --benchmark_format=json --benchmark_out_format=json \
      --benchmark_out="$work/$side-$round.json" >/dev/null
  done
done

python3 - "$work" "$rounds" "$revision" <<'EOF'
import json, statistics, sys
work, rounds, revision = sys.argv[1], int(sys.argv[2]), sys.argv[3]
results = {}
order = []
for side in ("before", "after"):
    for r in range(1, rounds + 1):
        with open(f"{work}/{side}-{r}.json") as f:
            for b in json.load(f)["benchmarks"]:
                name = b["name"]
                if name not in order:
                    order.append(name)
                results.setdefault((side, name), []).append(b)
def show(side, name):
    runs = results.get((side, name), [])
    if not runs or any(b.get("error_occurred") for b in runs):
        return "(failed)"
    unit = runs[0]["time_unit"]
    real = statistics.median(b["real_time"] for b in runs)
    text = f"{real:,.1f} {unit}"
    if "process_time" in name:
        cpu = statistics.median(b["cpu_time"] for b in runs)
        text = f"{real:,.1f} {unit}, {cpu:,.1f} {unit} CPU"
    if "state_bytes" in runs[0]:
        text += f" ({int(runs[0]['state_bytes']):,} B"
        if runs[0].get("snapshot_bytes"):
            text += f", snapshot {int(runs[0]['snapshot_bytes']):,} B"
        text += ")"
    return text
print(f"| benchmark (median of {rounds}) | {revision} | working tree |")
print("|---|---|---|")
for name in order:
    print(f"| {name} | {show('before', name)} | {show('after', name)} |")
EOF
