#!/usr/bin/env python3
"""Runs a test program that needs an X server and xdotool:
    with_x.py [--bare] [--size WxH] COMMAND...
under the X server in DISPLAY if one answers, or else under an Xvfb of its own, with openbox
as its window manager unless --bare (Wine runs its windows itself, and a window manager would
take its Alt+F4). VORTELAN_TEST_NO_WINDOW_MANAGER=1 tells the program when there is none.
Exits with the program's status, or 77 (which CTest counts as skipped) when no X server can
be had."""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from harness.xserver import Unavailable, XServer, answers  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bare", action="store_true", help="no window manager")
    parser.add_argument("--size", default="1280x1024", help="the virtual screen's size")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.command:
        parser.error("no command to run")
    if os.environ.get("DISPLAY") and answers(os.environ["DISPLAY"]):
        return subprocess.run(args.command).returncode
    width, height = (int(n) for n in args.size.split("x"))
    try:
        with XServer((width, height), window_manager=not args.bare) as x:
            env = x.env()
            if not x.window_manager:
                env["VORTELAN_TEST_NO_WINDOW_MANAGER"] = "1"
            return subprocess.run(args.command, env=env).returncode
    except Unavailable as reason:
        print(f"SKIPPED: {reason}", file=sys.stderr)
        return 77


if __name__ == "__main__":
    sys.exit(main())
