#!/usr/bin/env python3
"""The desktop game's sound through a real sound server: a PulseAudio server of this test's own,
whose null sink plays in real time and is heard by nobody, its monitor recorded.
    sound_server_test.py VORTELAN
under an X server (with_x.py). The game plays into a stream of its own on the server (not
SDL's), every tone the game played once the stream had settled is heard, none before the
game asked for it nor a queue's length after, and each as long as the game held it, also when
the game's own thread stood still for longer than the queue lasts. Exits 77 (skipped) without
the server's programs."""

import ctypes
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from harness.folders import Scratch  # noqa: E402
from harness.sound_server import (  # noqa: E402
    RATE, SoundServer, Unavailable, heard_tones, played_tones)
from harness.window import PATIENCE_S, Window, until  # noqa: E402

# A square wave at full volume stands at half of full scale; its edges cross half of that.
EDGE = 8192
# A null sink starts to play a new stream only a second and a half or so after it comes (a
# sound card at once), and a tone asked for before then is heard when the stream plays: the
# tones judged are those of the game, long after.
SETTLED_S = 3.0
# Far beyond the 10 ms a change takes to be heard, and within the 200 ms that the stream holds
# queued: a change that did not replace the queue is heard only once the queue has played.
LATEST_MS = 60
# Each end of a tone is where a change falls; on a busy machine the device's thread may take
# a change in a little late.
LENGTH_MS = 5
# Longer than the stream holds queued.
FROZEN_S = 0.5
PTRACE_SEIZE, PTRACE_INTERRUPT, PTRACE_DETACH = 0x4206, 0x4207, 17
WALL = 0x40000000


def hold_thread_still(tid, seconds):
    """One thread of a child of ours stopped for a while, the rest running on, as a thread
    that a slow call keeps busy."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
    if libc.ptrace(PTRACE_SEIZE, tid, None, None) != 0:
        why = os.strerror(ctypes.get_errno())
        raise SystemExit(f"FAILED: cannot stop the game's thread to test it: {why}")
    try:
        libc.ptrace(PTRACE_INTERRUPT, tid, None, None)
        os.waitpid(tid, WALL)
        time.sleep(seconds)
    finally:
        libc.ptrace(PTRACE_DETACH, tid, None, None)


def our_stream(sound):
    """Whether the server plays the game's own stream."""
    listing = sound.pactl("list", "sink-inputs") or ""
    return 'application.name = "Vortelan"' in listing and 'media.name = "the speaker"' in listing


def play(program, sound, folder):
    log = os.path.join(folder, "timing.log")
    env = dict(sound.env, HOME=os.path.join(folder, "home"), VORTELAN_TIMING_LOG=log,
               XDG_PICTURES_DIR=os.path.join(folder, "pictures"))
    env["DISPLAY"] = os.environ["DISPLAY"]
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "SDL_AUDIODRIVER"):
        env.pop(name, None)
    sound.record()
    with open(os.path.join(folder, "errors"), "w") as errors:
        game = subprocess.Popen([program, "--scale", "1", "--volume", "100",
                                 "--speaker-filter", "off"], cwd=folder, env=env,
                                stdout=subprocess.DEVNULL, stderr=errors)
    try:
        window = Window.find(name="^VORTELAN$", alive=lambda: game.poll() is None)
        until(lambda: our_stream(sound), "the game's own stream on the server",
              alive=lambda: game.poll() is None)
        settled = time.monotonic_ns() + int(SETTLED_S * 1e9)
        # The question answered, the title's zoom, the menu, a normal game's jingle, a puff.
        window.tap("1")
        time.sleep(SETTLED_S)
        window.tap("space")
        time.sleep(0.7)
        window.tap("1")
        time.sleep(3.5)
        window.press("space", hold=1.5)
        time.sleep(3.0)
        # A second puff, with the game's own thread held still in the middle of it for longer
        # than the queue lasts: the sound goes on unbroken.
        window.down("space")
        time.sleep(0.5)
        hold_thread_still(game.pid, FROZEN_S)
        time.sleep(0.5)
        window.up("space")
        time.sleep(3.0)
        # Read while the game plays: a sink with no stream stands at its longest latency.
        sink_ms = sound.sink_latency_ms()
        window.tap("Escape")
        time.sleep(0.7)
        window.tap("Escape")
        if game.wait(timeout=PATIENCE_S) != 0:
            with open(os.path.join(folder, "errors")) as errors:
                raise SystemExit(f"FAILED: the game ended with {game.returncode}:\n"
                                 f"{errors.read()}")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        samples, start_ns = sound.recorded()
    return played_tones(log), heard_tones(samples, EDGE), start_ns + sink_ms * 1e6, settled


def main():
    program = sys.argv[1]
    with Scratch("sound-server") as folder:
        try:
            sound = SoundServer(folder)
        except Unavailable as why:
            print(f"SKIPPED: {why}", file=sys.stderr)
            return 77
        try:
            # The recording's first sample, at the sink's clock: what a card would play then.
            played, heard, start_ns, settled = play(program, sound, folder)
        finally:
            sound.close()
        failures = []
        # The tones judged are the last ones heard; those asked for before the stream played
        # may be lost.
        judged = [tone for tone in played if tone[0] >= settled]
        if len(heard) < len(judged):
            failures.append(f"heard {len(heard)} tones, the game played {len(judged)} after "
                            f"the stream had settled ({len(played)} in all)")
        for (asked, held), (first, last) in zip(judged, heard[len(heard) - len(judged):]):
            latency = (start_ns + first * 1e9 / RATE - asked) / 1e6
            length = (last + 1 - first) * 1e3 / RATE
            print(f"tone asked for at {(asked - settled) / 1e9:.3f} s: heard {latency:.1f} ms "
                  f"later, {length:.1f} ms long, held {held / 1e6:.1f} ms")
            if not 0 < latency <= LATEST_MS:
                failures.append(f"a tone heard {latency:.1f} ms after the game asked for it")
            if abs(length - held / 1e6) > LENGTH_MS:
                failures.append(f"a tone of {length:.1f} ms, held {held / 1e6:.1f} ms")
        if len(judged) < 2:  # the jingle's and the puff's at least
            failures.append(f"only {len(judged)} tones to judge")
        for failure in failures:
            print(f"FAILED: {failure}", file=sys.stderr)
        if failures:
            raise SystemExit(1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
