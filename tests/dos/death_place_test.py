#!/usr/bin/env python3
"""The death check's reading of a screenshot: which of the death's screens it shows, when
DOSBox may have drawn it while the game was copying the next screen into video memory."""

import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from dosbox_session import death_place  # noqa: E402
from harness.images import Image  # noqa: E402

WIDTH, HEIGHT = 8, 4
BLACK, CYAN, MAGENTA, WHITE = b"\0\0\0", b"\x55\xff\xff", b"\xff\x55\xff", b"\xff\xff\xff"


def screen(rows):
    """An image from rows of colour letters: . black, c cyan, m magenta, w white."""
    colours = {".": BLACK, "c": CYAN, "m": MAGENTA, "w": WHITE}
    return Image(WIDTH, HEIGHT, b"".join(colours[p] for row in rows for p in row))


# Three screens in order, as a death's rings follow one another.
SCREENS = [
    screen(["w.......", ".c......", "..c.....", "........"]),
    screen(["w.......", "...m....", "....m...", "........"]),
    screen(["w.......", "......c.", ".......c", "........"]),
]


class DeathPlace(unittest.TestCase):
    def test_screenshots(self):
        cases = [
            ("a screen itself", SCREENS[1], 1),
            ("the last screen", SCREENS[2], 2),
            ("rows of one screen and of the next", screen(
                ["w.......", "...m....", "..c.....", "........"]), 0),
            ("a row copied over from the left, part way", screen(
                ["w.......", "......c.", "........", "........"]), 1),
            ("a row old on the left and new on the right", screen(
                ["w.......", ".c.m....", "..c.....", "........"]), None),
            ("a pixel of no screen", screen(
                ["w.......", ".c......", "..c....m", "........"]), None),
            ("rows of two screens that do not follow", screen(
                ["w.......", ".c......", ".......c", "........"]), None),
        ]
        for name, image, place in cases:
            with self.subTest(name):
                self.assertEqual(death_place(image, SCREENS), place)


if __name__ == "__main__":
    unittest.main()
