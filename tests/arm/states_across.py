#!/usr/bin/env python3
"""The libretro core's states on two processors: the build machine's core and the cross-built
one (under its emulator) play the same run and save the same bytes at the same frame; each
loads the other's state and plays on to the screens of the run that never left, and to the
very screens, sound and final state that the build machine's core gives from that state.

  states_across.py NATIVE_DRIVER CROSS_DRIVER AT END

The drivers are libretro_state_driver of each build (tests/libretro/state_driver.cpp).
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness.folders import Scratch  # noqa: E402

KINDS = ("screens", "sound", "end")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    native, cross, at, end = sys.argv[1:]
    faults = []

    def same(a, b, kinds, what):
        for kind in kinds:
            if a[kind] != b[kind]:
                faults.append(f"{what}: {'the state at the end' if kind == 'end' else kind}")

    with Scratch("states") as folder:
        def play(name, driver, *options):
            files = {kind: os.path.join(folder, f"{name}.{kind}") for kind in KINDS}
            command = [driver, at, end, *options]
            for kind, path in files.items():
                command += [f"--{kind}", path]
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                raise SystemExit(f"{name}: {' '.join(command)} exited with "
                                 f"{done.returncode}: {done.stderr}")
            return {kind: read(path) for kind, path in files.items()}

        native_state, cross_state = (os.path.join(folder, f"{n}.state")
                                     for n in ("native", "cross"))
        straight = play("native", native, "--save", native_state)
        if not straight["screens"] or not straight["sound"]:
            faults.append("the native run showed or played nothing")
        same(straight, play("cross", cross, "--save", cross_state), KINDS,
             "the cross build's run differs from the native one's")
        if read(native_state) != read(cross_state):
            faults.append(f"the states saved at frame {at} differ")

        loaded = play("native-loads-native", native, "--load", native_state)
        same(straight, loaded, ("screens", "end"),
             "the native core, from its own state, differs from its run that never left")
        same(loaded, play("cross-loads-native", cross, "--load", native_state), KINDS,
             "the cross build's core, from the native state, differs from the native core")
        same(loaded, play("native-loads-cross", native, "--load", cross_state), KINDS,
             "the native core, from the cross build's state, differs from its own state's run")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"frames {at} to {end}: the same states, screens and sound on both processors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
