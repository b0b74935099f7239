#!/usr/bin/env python3
"""Measures two builds of the desktop game side by side with a real sound server, sessions
interleaved, and prints a table.

    bench/desktop/measure_sound.py BEFORE AFTER [--rounds N] [--jobs N]

BEFORE and AFTER are each a build folder (one that holds src/app/vortelan), or a git revision
of this repository, then built in a temporary folder. Every session runs in one X server of
this script's own (Xvfb, with openbox if installed) and plays into one PulseAudio server of its
own, whose null sink plays in real time and is heard by nobody; the sink's monitor is recorded.

Measured, each as the median over the rounds:
  - the CPU of the whole process (all its threads, from the kernel's run times) while it waits
    at the title, and while Space is held in a game and the tone rises: four and a half
    seconds of a game's first puff, with the key's auto-repeat as a player's keyboard sends it; the game's own thread
    on its own, the rest being the sound's threads; and the sound server's CPU beside it;
  - the tone latency: from the game's change of the speaker (the moment the timing log gives)
    to the tone's start in the sink's monitor, at the sink's clock (what a sound card would
    play then); and how far each tone's length there is from the time the game held it.
The CPU sessions run without the timing log, the latency sessions with it; both with the
speaker filter off and full volume, so that a tone's start is a clean edge. With
VORTELAN_MEASURE_DEBUG naming a folder, each session's last screen is saved there and each
latency session's tones are printed.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BENCH = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True
sys.path.insert(0, BENCH)
sys.path.insert(0, os.path.join(BENCH, "..", "tests", "support"))
from measure_headless import build  # noqa: E402
from harness.sound_server import (  # noqa: E402
    SoundServer, Unavailable, heard_tones, played_tones, run_time_s)
from harness.window import Window  # noqa: E402
from harness.xserver import XServer  # noqa: E402

RATE = 48_000
# A square wave at full volume stands at half of full scale; its edges cross half of that.
EDGE = 8192
HOLD_S = 5.0  # a game's first puff dies after 100 ticks, 5.5 s; the second after 50
CPU_WINDOW_S = 4.5


class Session:
    """The game in a window, with sound on, driven through a session's keys."""

    def __init__(self, program, x, sound, folder, timing_log):
        self.folder = folder
        env = x.env(sound.env)
        env.update(HOME=os.path.join(folder, "home"), XDG_PICTURES_DIR=os.path.join(folder, "pics"))
        for name in ("XDG_CONFIG_HOME", "SDL_AUDIODRIVER", "VORTELAN_TIMING_LOG"):
            env.pop(name, None)
        if timing_log:
            env["VORTELAN_TIMING_LOG"] = timing_log
        self.game = subprocess.Popen(
            [program, "--scale", "3", "--volume", "100", "--speaker-filter", "off"], cwd=folder,
            env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(folder, "errors"), "w"))
        self.window = Window.find(env=x.env(), name="^VORTELAN$",
                                  alive=lambda: self.game.poll() is None)
        # The window settled, and the sound stream playing: the null sink, idle until a stream
        # comes, takes a second and a half or so to start playing one (a sound card starts at
        # once), and a tone asked for before then is heard only once it plays.
        time.sleep(3.0)

    def cpu(self, seconds):
        """The whole process's share of one processor over the next seconds, and its main
        thread's."""
        pid = self.game.pid
        before, main_before, start = run_time_s(pid), run_time_s(pid, pid), time.monotonic()
        time.sleep(seconds)
        elapsed = time.monotonic() - start
        return (100 * (run_time_s(pid) - before) / elapsed,
                100 * (run_time_s(pid, pid) - main_before) / elapsed)

    def to_a_game(self):
        self.window.tap("space")
        time.sleep(0.7)
        self.window.tap("1")
        time.sleep(3.5)  # the jingle

    def hold_space(self, during=None):
        self.window.down("space")
        time.sleep(0.5)
        measured = during() if during else time.sleep(CPU_WINDOW_S)
        time.sleep(HOLD_S - 0.5 - CPU_WINDOW_S)
        self.window.up("space")
        time.sleep(3.0)  # the exhale
        return measured

    def end(self):
        if os.environ.get("VORTELAN_MEASURE_DEBUG"):
            self.window.capture_to(os.path.join(os.environ["VORTELAN_MEASURE_DEBUG"],
                                                f"{time.monotonic_ns()}.png"))
        self.window.tap("Escape")
        time.sleep(0.7)
        self.window.tap("Escape")
        try:
            self.game.wait(timeout=20)
        finally:
            if self.game.poll() is None:
                self.game.kill()
                self.game.wait()


def cpu_session(program, x, sound, folder):
    session = Session(program, x, sound, folder, None)
    figures = {}
    try:
        session.window.tap("1")
        time.sleep(3.0)  # the title's zoom and its tones
        server = sound.cpu_s()
        figures["title"] = session.cpu(10.0)
        figures["title server"] = 10 * (sound.cpu_s() - server)
        session.to_a_game()
        server, start = sound.cpu_s(), time.monotonic()
        figures["space"] = session.hold_space(lambda: session.cpu(CPU_WINDOW_S))
        figures["space server"] = 100 * (sound.cpu_s() - server) / (time.monotonic() - start)
    finally:
        session.end()
    return figures


def latency_session(program, x, sound, folder):
    log = os.path.join(folder, "timing.log")
    sound.record()
    session = Session(program, x, sound, folder, log)
    try:
        session.window.tap("1")
        time.sleep(3.0)
        session.to_a_game()
        session.hold_space()
        sink_ms = sound.sink_latency_ms()
    finally:
        session.end()
        samples, start_ns = sound.recorded()
    played = played_tones(log)
    heard = heard_tones(samples, EDGE)
    if len(heard) != len(played):
        print(f"  ({folder}: heard {len(heard)} tones, the game played {len(played)}: "
              "session left out)", file=sys.stderr)
        return None
    if os.environ.get("VORTELAN_MEASURE_DEBUG"):
        print("played", [((a - start_ns) / 1e6, h / 1e6) for a, h in played], file=sys.stderr)
        print("heard", [(f * 1e3 / RATE, (last + 1 - f) * 1e3 / RATE) for f, last in heard],
              file=sys.stderr)
    latencies = [(start_ns + first * 1e9 / RATE - asked) / 1e6 + sink_ms
                 for (first, _), (asked, _) in zip(heard, played)]
    # A tone's start and its end are each a step of half its height.
    lengths = [abs((last + 1 - first) * 1e3 / RATE - held / 1e6)
               for (first, last), (_, held) in zip(heard, played)]
    return {"latency": latencies, "length": lengths, "sink": sink_ms}


def programs(what, folder, jobs):
    binary = os.path.abspath(what) if os.path.isdir(what) else build(what, folder, jobs)
    program = os.path.join(binary, "src", "app", "vortelan")
    if not os.access(program, os.X_OK):
        sys.exit(f"no {program}")
    return program


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vortelan-sound.")
    try:
        sides = [programs(args.before, os.path.join(work, "before"), args.jobs),
                 programs(args.after, os.path.join(work, "after"), args.jobs)]
        os.makedirs(os.path.join(work, "sound"))
        try:
            sound = SoundServer(os.path.join(work, "sound"))
        except Unavailable as why:
            sys.exit(str(why))
        results = {side: {"cpu": [], "timed": []} for side in (0, 1)}
        try:
            with XServer(window_manager=True) as x:
                for round_ in range(args.rounds):
                    # Each side first in every other round, so that neither always follows.
                    for side in ((0, 1) if round_ % 2 == 0 else (1, 0)):
                        for kind, run in (("cpu", cpu_session), ("timed", latency_session)):
                            folder = os.path.join(work, f"{kind}-{side}-{round_}")
                            os.makedirs(folder)
                            result = run(sides[side], x, sound, folder)
                            if result is not None:
                                results[side][kind].append(result)
        finally:
            sound.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report(results, args.rounds)


def report(results, rounds):
    def median_of(side, kind, key, index=None):
        values = [r[key] if index is None else r[key][index] for r in results[side][kind]]
        return statistics.median(values) if values else float("nan")

    def pooled(side, key):
        return [v for r in results[side]["timed"] for v in r[key]]

    print(f"Medians of {rounds} interleaved rounds (CPU in % of one processor):\n")
    print("| measure | before | after |")
    print("|---|---|---|")
    for key, name in (("title", "at the title"), ("space", "during a held Space")):
        row = [median_of(side, "cpu", key, 0) for side in (0, 1)]
        print(f"| desktop CPU {name}, whole process | {row[0]:.2f} | {row[1]:.2f} |")
        row = [median_of(side, "cpu", key, 1) for side in (0, 1)]
        print(f"| ... of it the game's thread | {row[0]:.2f} | {row[1]:.2f} |")
        row = [median_of(side, "cpu", key + " server") for side in (0, 1)]
        print(f"| sound server's CPU {name} | {row[0]:.2f} | {row[1]:.2f} |")
    for key, name in (("latency", "tone latency, median"), ("latency max", "tone latency, max"),
                      ("length", "tone length off the game's, max")):
        cells = []
        for side in (0, 1):
            values = pooled(side, key.split()[0])
            if not values:
                cells.append("-")
                continue
            worst = max(values) if key != "latency" else statistics.median(values)
            cells.append(f"{worst:.1f} ms")
        print(f"| {name} | {cells[0]} | {cells[1]} |")
    sinks = [median_of(side, "timed", "sink") for side in (0, 1)]
    counts = [len(pooled(side, "latency")) for side in (0, 1)]
    print(f"\nTones timed: {counts[0]} before, {counts[1]} after. The latency includes the sink's "
          f"configured latency ({sinks[0]:.2f} ms before, {sinks[1]:.2f} ms after).")


if __name__ == "__main__":
    main()
