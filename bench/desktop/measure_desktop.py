#!/usr/bin/env python3
"""Measures the desktop host under an X server of its own (Xvfb, with openbox if installed):
start to first frame, CPU use while the game waits at a screen and while it is played, and the
latency from a key event to the game and to the screen. A measurement, not a test: it prints
figures and fails only when the program cannot be driven.

    bench/desktop/measure_desktop.py BUILD/src/app/vortelan [--seconds N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

# The tests' harness, from the source tree, which stays as it is.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "support"))
from harness.window import Window  # noqa: E402
from harness.xserver import XServer  # noqa: E402

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND  # utime, stime


def cpu_percent_over(pid, seconds, action=None):
    before, start = cpu_seconds(pid), time.monotonic()
    if action:
        action()
    remaining = seconds - (time.monotonic() - start)
    if remaining > 0:
        time.sleep(remaining)
    return 100 * (cpu_seconds(pid) - before) / (time.monotonic() - start)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def log_lines(path):
    with open(path) as log:
        return [line.split() for line in log if line.strip()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=10.0)
    arguments = parser.parse_args()
    program = os.path.abspath(arguments.program)

    with tempfile.TemporaryDirectory() as folder, XServer(window_manager=True) as x:
        os.environ.update(x.env())
        log = os.path.join(folder, "timing.log")
        # Its settings and pictures in the scratch folder, never the home of whoever measures.
        environment = dict(os.environ, VORTELAN_TIMING_LOG=log, SDL_AUDIODRIVER="disk",
                           SDL_DISKAUDIOFILE=os.path.join(folder, "audio.raw"),
                           HOME=os.path.join(folder, "home"),
                           XDG_PICTURES_DIR=os.path.join(folder, "pictures"))
        environment.pop("XDG_CONFIG_HOME", None)
        try:
            launched = time.monotonic_ns()
            game = subprocess.Popen([program, "--scale", "3"], cwd=folder, env=environment,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            Window.find(name="^VORTELAN$", alive=lambda: game.poll() is None)
            time.sleep(0.5)
            lines = log_lines(log)
            first_frame = next(int(l[1]) for l in lines if l[0] == "first-frame")
            question = next(int(l[1]) for l in lines if l[0] == "shown")
            print(f"start to first frame (black window)      {(first_frame - launched) / 1e6:7.1f} ms")
            print(f"start to the game's first screen shown   {(question - launched) / 1e6:7.1f} ms")

            print(f"CPU waiting at the sound question        "
                  f"{cpu_percent_over(game.pid, arguments.seconds):7.2f} % of one core")

            # Key latency: answer the question, then many presses of 2 at the menu's place... the
            # menu only takes 1 and 2; presses of Esc and Space at the title change nothing
            # shown, so the screen latency is taken from the keys that change the screen.
            sent = []
            sent.append(time.monotonic_ns())
            xdotool("key", "1")
            time.sleep(2.0)
            sent.append(time.monotonic_ns())
            xdotool("key", "space")
            time.sleep(0.5)
            sent.append(time.monotonic_ns())
            xdotool("key", "1")
            time.sleep(3.5)

            def puffs():
                for _ in range(3):
                    xdotool("keydown", "space")
                    time.sleep(1.2)
                    xdotool("keyup", "space")
                    time.sleep(2.3)

            print(f"CPU during play (three puffs, 10.5 s)    "
                  f"{cpu_percent_over(game.pid, 10.5, puffs):7.2f} % of one core")
            print(f"CPU waiting at the play screen           "
                  f"{cpu_percent_over(game.pid, arguments.seconds):7.2f} % of one core")

            xdotool("keydown", "space")
            time.sleep(8)
            xdotool("keyup", "space")
            print(f"CPU during the death and its fanfare     "
                  f"{cpu_percent_over(game.pid, 6):7.2f} % of one core")
            time.sleep(6)

            stopped = time.monotonic_ns()
            game.send_signal(2)
            game.wait(timeout=10)
            ended = time.monotonic_ns()
            print(f"Ctrl+C to the end of the process         {(ended - stopped) / 1e6:7.1f} ms"
                  f" (status {game.returncode})")

            lines = log_lines(log)
            stopping = next(int(l[1]) for l in lines if l[0] == "stopping")
            print(f"  of which Ctrl+C to the game stopping     {(stopping - stopped) / 1e6:7.1f} ms")
            to_game = []
            for i, line in enumerate(lines):
                if line[0] == "seen":
                    delivered = next(int(l[1]) for l in lines[i:]
                                     if l[0] == "delivered" and l[2] == line[2])
                    to_game.append((delivered - int(line[1])) / 1e6)
            print(f"key bytes taken from SDL                  {len(to_game):7d}")
            print(f"  taken to the game's keyboard: median {statistics.median(to_game):.3f} ms, "
                  f"max {max(to_game):.3f} ms")
            # The keys whose answer is a new screen at once: 1 at the question (the title),
            # Space at the title (the menu).
            for when, byte, what in ((sent[0], "02", "1 at the question"),
                                     (sent[1], "39", "Space at the title")):
                seen = next(int(l[1]) for l in lines if l[0] == "seen" and l[2] == byte
                            and int(l[1]) > when)
                delivered = next(int(l[1]) for l in lines if l[0] == "delivered" and
                                 l[2] == byte and int(l[1]) >= seen)
                shown = next(int(l[1]) for l in lines if l[0] == "shown" and int(l[1]) >= delivered)
                print(f"  {what}: xdotool started to taken {(seen - when) / 1e6:.2f} ms, "
                      f"to the keyboard {(delivered - seen) / 1e6:.3f} ms, to its screen shown "
                      f"{(shown - delivered) / 1e6:.3f} ms")
        finally:
            if game.poll() is None:
                game.kill()


if __name__ == "__main__":
    main()
