#!/usr/bin/env python3
"""The libretro core's states on two processors: the build machine's core and the cross-built
one (under its emulator) play the same run and save the same session at the same frame; each
loads the other's state and plays on to the screens of the run that never left, and to the
very screens, sound and final session that the build machine's core gives from that state.

  states_across.py NATIVE_DRIVER CROSS_DRIVER AT END

The drivers are libretro_state_driver of each build (tests/libretro/state_driver.cpp). A state
is the session (its header's fields and the keys: the same bytes on every processor) and a
snapshot of the process that wrote it, which only that process puts back (any other replays
the keys), so the snapshot, its size and the checksum over it are left out of the comparison.
"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness.folders import Scratch  # noqa: E402

KINDS = ("screens", "sound", "end")
# The state's layout (src/host/libretro/session.cpp): the header's session fields up to the
# snapshot's size, the checksum, the rest of the header and the keys, then the snapshot.
SNAPSHOT_SIZE_AT, CHECKSUM_END, SNAPSHOT_AT, STATE_SIZE = 28, 40, 64 + 4 * 320_000, 1_312_832


def read(path):
    with open(path, "rb") as f:
        return f.read()


def session_of(state):
    """The part of a state that is the same on every processor."""
    if len(state) != STATE_SIZE or not state.startswith(b"VORTELAN"):
        raise SystemExit(f"not a state of this version: {len(state)} bytes")
    return state[:SNAPSHOT_SIZE_AT] + state[CHECKSUM_END:SNAPSHOT_AT]


def main():
    native, cross, at, end = sys.argv[1:]
    faults = []

    def same(a, b, kinds, what):
        for kind in kinds:
            if a[kind] != b[kind]:
                faults.append(f"{what}: {'the session at the end' if kind == 'end' else kind}")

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
            got = {kind: read(path) for kind, path in files.items()}
            got["end"] = session_of(got["end"])
            return got

        native_state, cross_state = (os.path.join(folder, f"{n}.state")
                                     for n in ("native", "cross"))
        straight = play("native", native, "--save", native_state)
        if not straight["screens"] or not straight["sound"]:
            faults.append("the native run showed or played nothing")
        same(straight, play("cross", cross, "--save", cross_state), KINDS,
             "the cross build's run differs from the native one's")
        if session_of(read(native_state)) != session_of(read(cross_state)):
            faults.append(f"the sessions saved at frame {at} differ")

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
    print(f"frames {at} to {end}: the same sessions, screens and sound on both processors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
