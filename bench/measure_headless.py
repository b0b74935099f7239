#!/usr/bin/env python3
"""Measures the headless host of two builds side by side, runs interleaved, and prints a table.

    bench/measure_headless.py BEFORE AFTER [--rounds N] [--cpu N] [--jobs N]

BEFORE and AFTER are each a build folder (one that holds src/app/vortelan and
bench/vortelan_bench), or a git revision of this repository, then built in a temporary
folder (a release build of those two targets).

Measured, each as the median of the rounds:
  - the simulation benchmark (bench/simulation_bench.cpp): virtual time per real time;
  - the whole program over the ten-minute session (bench/ten_minutes.script), with no
    outputs, with a shot every 10 s, with the WAV and with the GIF;
  - the start-up: a run of a script that ends at once.
--cpu pins this script and every run to one processor, for steadier figures on a busy
machine. The start-up is given beside the time of starting `true`, what any process costs here.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SESSION = os.path.join(REPO, "bench", "ten_minutes.script")
SESSION_SECONDS = 600


def build(revision, folder, jobs):
    source = os.path.join(folder, "source")
    binary = os.path.join(folder, "build")
    os.makedirs(source)
    archive = subprocess.run(["git", "-C", REPO, "archive", revision], check=True,
                             capture_output=True).stdout
    subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
    log = os.path.join(folder, "build.log")
    with open(log, "w") as out:
        steps = [["cmake", "-S", source, "-B", binary, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                  "-DVORTELAN_TESTS=OFF"],
                 ["cmake", "--build", binary, "-j", str(jobs), "--target", "vortelan",
                  "vortelan_bench"]]
        for step in steps:
            if subprocess.run(step, stdout=out, stderr=subprocess.STDOUT).returncode != 0:
                sys.exit(f"building {revision} failed; see {log}")
    return binary


def programs(what, folder, jobs):
    binary = what if os.path.isdir(what) else build(what, folder, jobs)
    found = (os.path.join(binary, "src", "app", "vortelan"),
             os.path.join(binary, "bench", "vortelan_bench"))
    for path in found:
        if not os.access(path, os.X_OK):
            sys.exit(f"no {path}")
    return found


def bench_ms(bench):
    out = subprocess.run([bench, "--benchmark_min_time=0.5", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b["name"] == "run_session"]
    if not runs or runs[0].get("error_occurred"):
        sys.exit(f"{bench}: the benchmark did not run: {out}")
    return runs[0]["real_time"]


def process_ms(command):
    # posix_spawn and a wait: the least this process adds to the time of the one it starts.
    start = time.perf_counter()
    pid = os.posix_spawn(command[0], command, os.environ)
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {status}")
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})  # and so every run it starts

    work = tempfile.mkdtemp(prefix="vortelan-measure.")
    try:
        sides = [programs(args.before, os.path.join(work, "before"), args.jobs),
                 programs(args.after, os.path.join(work, "after"), args.jobs)]
        with open(SESSION) as f:
            lines = f.read().splitlines()
        shots_script = os.path.join(work, "ten_minutes_shots.script")
        with open(shots_script, "w") as f:
            shots = [f"{ms} shot s{ms // 10000:02d}" for ms in range(5000, 600000, 10000)]
            f.write("\n".join(sorted(lines[:-1] + shots, key=lambda l: timed(l)) + [lines[-1]]))
            f.write("\n")
        empty_script = os.path.join(work, "empty.script")
        with open(empty_script, "w") as f:
            f.write("0 end\n")

        def outputs(side, kind):
            folder = os.path.join(work, f"out-{side}")
            os.makedirs(folder, exist_ok=True)
            return {
                "none": [SESSION],
                "shots": [shots_script, "--shots", os.path.join(folder, "shots")],
                "WAV": [SESSION, "--wav", os.path.join(folder, "sound.wav")],
                "GIF": [SESSION, "--gif", os.path.join(folder, "run.gif")],
                "start-up": [empty_script],
            }[kind]

        true = shutil.which("true")

        rows = ([("benchmark", None)] + [(k, k) for k in ("none", "shots", "WAV", "GIF")]
                + [("start-up", "start-up"), ("nothing", "nothing")])
        times = {(row, side): [] for row, _ in rows for side in (0, 1)}
        for _ in range(args.rounds):
            for row, kind in rows:
                for side in (0, 1):
                    vortelan, bench = sides[side]
                    if kind is None:
                        times[(row, side)].append(bench_ms(bench))
                    elif kind == "nothing":
                        times[(row, side)].append(process_ms([true]))
                    else:
                        command = [vortelan, "--headless"] + outputs(side, kind)
                        times[(row, side)].append(process_ms(command))
    finally:
        shutil.rmtree(work)

    print(f"Medians of {args.rounds} interleaved rounds"
          + (f", on processor {args.cpu}" if args.cpu is not None else "") + ":\n")
    print("| measure | before | after | speed-up |")
    print("|---|---|---|---|")
    for row, kind in rows:
        before = statistics.median(times[(row, 0)])
        after = statistics.median(times[(row, 1)])
        name = {"benchmark": "simulation benchmark (in process)",
                "start-up": "start-up (a script that ends at once)",
                "nothing": f"for comparison: {true} as a process"}.get(
                    row, f"ten-minute session, whole process, {row if row != 'none' else 'no outputs'}")

        def cell(ms):
            if row in ("start-up", "nothing"):
                return f"{ms:.2f} ms"
            return f"{ms:.2f} ms ({SESSION_SECONDS * 1000 / ms:,.0f}x)"
        print(f"| {name} | {cell(before)} | {cell(after)} | {before / after:.2f} |")


def timed(line):
    try:
        return float(line.split()[0])
    except (ValueError, IndexError):
        return -1.0


if __name__ == "__main__":
    main()
