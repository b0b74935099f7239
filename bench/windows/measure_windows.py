#!/usr/bin/env python3
"""Measures vortelan.exe under Wine in an X server of its own: start to first frame, and the
CPU that the program and its Wine server use while the game waits at a screen and while it
is played. A measurement, not a test: it prints figures and fails only when the program
cannot be driven.

    tests/support/harness/with_x.py --bare bench/windows/measure_windows.py PREFIX EXE [--seconds N]

PREFIX is a Wine prefix made by tests/windows/make_prefix.sh (it is copied, not changed).
"""
import argparse
import os
import sys
import time

# The Windows tests' session, from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "windows"))
from wine_window import BLACK, Session, wait_for_picture  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
LAYOUT = (0, 0, 640, 480)


def processes_of(prefix, name):
    """The Unix processes of the prefix whose command line holds the name."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                command = cmdline.read().replace(b"\0", b" ").decode(errors="replace")
            with open(f"/proc/{pid}/environ", "rb") as environ:
                environment = environ.read().split(b"\0")
        except OSError:
            continue
        if name in command and f"WINEPREFIX={prefix}".encode() in environment:
            found.append(int(pid))
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICKS_PER_SECOND


def percent(pids, seconds, action=None):
    before, start = cpu_seconds(pids), time.monotonic()
    if action:
        action(seconds)
    else:
        time.sleep(seconds)
    return 100 * (cpu_seconds(pids) - before) / (time.monotonic() - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("prefix")
    parser.add_argument("exe")
    parser.add_argument("--seconds", type=float, default=10)
    arguments = parser.parse_args()

    with Session(arguments.prefix, arguments.exe, ["--scale", "2"], name="measure") as session:
        session.start(640, 480)
        shown = session.window_shown - session.started
        black = BLACK
        question = wait_for_picture(session, LAYOUT, [black], "the sound question")
        drawn = time.monotonic() - session.started
        game = processes_of(session.prefix, "vortelan.exe")
        server = processes_of(session.prefix, "wineserver")
        print(f"start to first frame (the window, black): {shown * 1000:.0f} ms")
        print(f"start to the sound question drawn: {drawn * 1000:.0f} ms")

        waiting = percent(game, arguments.seconds)
        waiting_server = percent(server, arguments.seconds)
        print(f"waiting at the sound question: {waiting:.2f} % of a core "
              f"(Wine server {waiting_server:.2f} %)")

        session.key("1")
        title = wait_for_picture(session, LAYOUT, [black, question], "the title")
        session.key("space")
        wait_for_picture(session, LAYOUT, [black, question, title], "the mode menu")
        session.key("1")
        time.sleep(2)

        def puffs(seconds):
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                session.key("space", 0.6)  # a short puff that banks, then its exhale
                time.sleep(1.2)

        before = cpu_seconds(server)
        playing = percent(game, arguments.seconds, puffs)
        playing_server = 100 * (cpu_seconds(server) - before) / arguments.seconds
        print(f"playing (puffs of 0.6 s): {playing:.2f} % of a core "
              f"(Wine server {playing_server:.2f} %)")


if __name__ == "__main__":
    main()
