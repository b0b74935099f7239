#!/usr/bin/env python3
"""A whole headless session on the build machine's own program and on the cross-built one (under
its emulator): every shot, the trace, the WAV and the GIF are the same bytes.

  same_outputs.py NATIVE CROSS SCRIPT [OPTION...]

The options (--language en, --start-tick N, --speaker-filter off) go to both runs.
"""
import filecmp
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness.folders import Scratch  # noqa: E402


def session(program, script, options, folder):
    os.makedirs(os.path.join(folder, "shots"))
    outputs = ["--shots", os.path.join(folder, "shots"),
               "--trace", os.path.join(folder, "trace.txt"),
               "--wav", os.path.join(folder, "sound.wav"),
               "--gif", os.path.join(folder, "run.gif")]
    done = subprocess.run([program, "--headless", script, *outputs, *options],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{program} exited with {done.returncode}: {done.stderr}")
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def main():
    native, cross, script, *options = sys.argv[1:]
    with Scratch("same-outputs") as folder:
        native_dir, cross_dir = os.path.join(folder, "native"), os.path.join(folder, "cross")
        native_files = session(native, script, options, native_dir)
        cross_files = session(cross, script, options, cross_dir)
        if native_files != cross_files:
            raise SystemExit(f"the native run wrote {native_files}, the cross build's "
                             f"{cross_files}")
        if os.path.getsize(os.path.join(native_dir, "trace.txt")) == 0:
            raise SystemExit("the run traced nothing")
        differ = [name for name in native_files
                  if not filecmp.cmp(os.path.join(native_dir, name),
                                     os.path.join(cross_dir, name), shallow=False)]
        if differ:
            raise SystemExit(f"not the same bytes: {differ}")
        print(f"{len(native_files)} files, the same bytes: {', '.join(native_files)}")


if __name__ == "__main__":
    main()
