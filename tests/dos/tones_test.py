#!/usr/bin/env python3
"""The jingle check's tone finder on made-up recordings: square waves of known pitches and
lengths, the first one cut short as it is when the key comes just before a timer tick."""

import os
import struct
import sys
import tempfile
import unittest
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_session import TICK_S, tones_in  # noqa: E402

RATE = 44100
LEVEL = 8000


def square(f, count):
    """count samples of a square wave at f Hz that starts low, so that each period's rising
    edge falls half a period into it, between two samples: at that sample less half a one."""
    return [LEVEL if (i * f / RATE) % 1 >= 0.5 else -LEVEL for i in range(count)]


def first_edge(start, f):
    """The rising edge, in seconds, that a square wave started at sample `start` has first."""
    i = start
    while (i - start) * f / RATE % 1 < 0.5:
        i += 1
    return (i - 0.5) / RATE


class TonesIn(unittest.TestCase):
    def tones(self, samples):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "tones.wav")
            with wave.open(path, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(struct.pack("<%dh" % len(samples), *samples))
            return tones_in(path)

    def test_the_tones_after_a_cut_first_one_keep_their_first_period(self):
        tick = round(TICK_S * RATE)
        # The first tone at 220 Hz cut to these many of its periods: no rising edge, one, two,
        # and enough for it to be heard.
        for periods, heard in ((0.4, False), (0.8, False), (1.6, False), (2.8, True)):
            with self.subTest(periods=periods):
                cut = round(periods * RATE / 220)
                samples = [0] * 50 + square(220, cut)
                starts = []
                for f in (230, 240, 250):
                    starts.append(len(samples))
                    samples += square(f, tick)
                samples += [0] * 50
                tones = self.tones(samples)
                if heard:
                    self.assertAlmostEqual(tones[0][0], 220, delta=2)
                    tones = tones[1:]
                self.assertEqual([round(f) for f, _, _ in tones], [230, 240, 250])
                for (f, start, _), at in zip(tones, starts):
                    self.assertAlmostEqual(start, first_edge(at, f), delta=1.6 / RATE,
                                           msg=f"the {f:.0f} Hz tone")


if __name__ == "__main__":
    unittest.main()
