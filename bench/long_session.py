#!/usr/bin/env python3
"""Writes a long headless session of random play to standard output.

    bench/long_session.py [--minutes M] [--seed S] [--shot-every MS]

The same seed always gives the same script. The player answers the sound question, then
presses Space, 1 and 2 at random (short taps, puffs of every length, holds that end in death,
keys held across screens and stray scan-code bytes among them), so that over an hour every
screen and both modes come round many times. Shots are taken at random moments about every
MS milliseconds, and the session ends through the health warning.
"""

import argparse
import random
import sys

TICK_MS = 65536 * 1000 / 1193180

# Bytes the keyboard sends that the game must pass over: prefixes, controller replies and
# the make and break codes of keys it does not read.
STRAY_BYTES = ["E0", "E1", "AA", "FA", "FE", "1C", "9C", "1E", "9E", "2A", "AA", "38", "B8"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--shot-every", type=float, default=2000, metavar="MS")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    end_ms = args.minutes * 60_000
    lines = [f"# {args.minutes:g} minutes of random play, seed {args.seed}"]

    next_shot = rng.uniform(0, args.shot_every)
    shots = 0

    def at(ms, command):
        nonlocal next_shot, shots
        while next_shot <= ms:
            lines.append(f"{next_shot:.3f} shot s{shots:05d}")
            shots += 1
            next_shot += rng.uniform(0.5, 1.5) * args.shot_every
        lines.append(f"{ms:.3f} {command}")

    def moment(ms):
        # Half the keys come right at a tick or just after it, where the game's clock steps.
        if rng.random() < 0.5:
            return ms
        tick = int(ms / TICK_MS) + 1
        return tick * TICK_MS + rng.choice([0.0, 0.001, 0.5, 20.0])

    now = 300.0
    at(now, "down " + rng.choice(["1", "1", "1", "2"]))  # sound on, mostly
    now += 50
    at(now, "up 1")
    at(now, "up 2")
    held = set()
    while now < end_ms:
        now = moment(now + rng.choice([50, 200, 700, 1500, 3000]) * rng.random())
        roll = rng.random()
        if roll < 0.04:
            at(now, "byte " + rng.choice(STRAY_BYTES))
            continue
        key = "space" if roll < 0.75 else rng.choice(["1", "2"])
        if key in held:
            at(now, "up " + key)
            held.discard(key)
            continue
        at(now, "down " + key)
        # A tap, a puff, or a hold long enough to fill the gauge; a key now and then stays
        # down into the next screen.
        hold = rng.choice([30, 120, 400, 1500, 4000, 9000, 15000]) * rng.uniform(0.5, 1.5)
        if rng.random() < 0.1:
            held.add(key)
            continue
        now = moment(now + hold)
        at(now, "up " + key)
    for key in sorted(held):
        at(now, "up " + key)
    # 1 leaves the mode menu for a game; Esc, held through any death sequence, then reaches
    # the health warning from the title or the game, and a fresh Space ends the program.
    at(now + 100, "down 1")
    at(now + 150, "up 1")
    at(now + 4000, "down esc")
    at(now + 16000, "shot warning")
    at(now + 19000, "up esc")
    at(now + 20000, "down space")
    at(now + 20050, "up space")
    at(now + 25000, "end")
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
