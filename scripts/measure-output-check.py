#!/usr/bin/env python3
"""How long the headless host takes to check many outputs before a run, and its peak memory.

Each script ends at once and then names N shots: the run takes none of them, so what is
measured is reading the script and checking the N outputs (each a new file in one folder).

    scripts/measure-output-check.py build/ci/src/app/vortelan            10^4, 10^5, 10^6 shots
    scripts/measure-output-check.py PROGRAM 1000 --timeout 60
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def measure(program, shots, timeout):
    with tempfile.TemporaryDirectory(prefix="vortelan-measure-") as folder:
        script = os.path.join(folder, "many-shots.script")
        with open(script, "w", encoding="ascii") as out:
            out.write("0 end\n")
            out.writelines(f"0 shot s{i}\n" for i in range(shots))
        started = time.monotonic()
        child = subprocess.Popen(
            [program, "--headless", script, "--shots", os.path.join(folder, "shots")],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.monotonic() - started > timeout:
                child.terminate()
                pid, status, usage = os.wait4(child.pid, 0)
                break
            time.sleep(0.01)
        seconds = time.monotonic() - started
        child.returncode = os.waitstatus_to_exitcode(status)
        error = child.stderr.read().decode(errors="replace").strip()
        child.stderr.close()
        done = "done" if seconds <= timeout else f"not done after {timeout:.0f} s"
        # ru_maxrss is in KiB on Linux.
        print(f"{shots:>9} shots: {seconds:8.2f} s, peak {usage.ru_maxrss / 1024:7.1f} MiB, "
              f"{done}, status {child.returncode}" + (f": {error}" if error else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the vortelan program")
    parser.add_argument("shots", nargs="*", type=int, default=[10**4, 10**5, 10**6])
    parser.add_argument("--timeout", type=float, default=600, help="seconds a run may take")
    arguments = parser.parse_args()
    for shots in arguments.shots:
        measure(arguments.program, shots, arguments.timeout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
