"""The game's texts read back from a 320x200 picture with the game's own 8x8 font, whose
glyphs come from the font's source (src/draw/glyph_table.cpp): its bands of '#' and '.'."""

import os
import re

FONT_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src",
                           "draw", "glyph_table.cpp")
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
# White on a row that scanlines darken.
DARKENED_WHITE = (128, 128, 128)

_glyphs = None


def glyphs():
    """The font: for each code page 852 byte, its eight rows as eight-character strings."""
    global _glyphs
    if _glyphs is None:
        with open(FONT_SOURCE, encoding="utf-8") as source:
            text = source.read()
        _glyphs = {}
        for first, body in re.findall(r"\{0x([0-9A-Fa-f]{2}), \{((?:\s*\"[.# ]+\",?)+)\}\}",
                                      text):
            rows = re.findall(r"\"([.# ]+)\"", body)
            for n in range(8):
                _glyphs[int(first, 16) + n] = tuple(row[n * 9:n * 9 + 8] for row in rows)
        if len(_glyphs) != 256:
            raise ValueError(f"{FONT_SOURCE}: {len(_glyphs)} glyphs, not 256")
    return _glyphs


def read_cell(image, x, y, ink):
    """The character drawn in the ink in the 8x8 cell at (x, y), or None."""
    lit = tuple("".join("#" if tuple(image.pixel(x + b, y + r)) in ink else "."
                        for b in range(8)) for r in range(8))
    font = glyphs()
    if font[0x20] == lit:
        return " "
    for code in range(0x21, 0x100):
        if font[code] == lit:
            return bytes([code]).decode("cp852")
    return None


def read_text(image, x, y, cells, ink=(WHITE, DARKENED_WHITE)):
    """The text of the cells from the pixel (x, y) on, '?' for a cell no glyph matches."""
    text = ""
    for n in range(cells):
        c = read_cell(image, x + 8 * n, y, ink)
        text += "?" if c is None else c
    return text


def read_centred(image, y, length, ink=(WHITE, DARKENED_WHITE)):
    """A line of the game's centred at the row y, of the length."""
    return read_text(image, 160 - 4 * length, y, length, ink)


def read_row(image, row, first_column=0, columns=40, ink=(WHITE, DARKENED_WHITE)):
    """The text on a row (0 to 24) from the column given, the spaces at its ends left off."""
    return read_text(image, 8 * first_column, 8 * row, columns, ink).strip(" ")
