/*
 * Reads text off a screen by comparing each 8x8 cell with the font's glyphs. read_cells does the
 * search for both kinds of screen; the Lit function passed to it hides whether pixels are packed
 * video memory or a byte each.
 */
#include "support/screen_text.hpp"

#include "draw/code_page_852.hpp"
#include "draw/glyph_table.hpp"
#include "machine/graphics.hpp"

namespace vortelan::testing {

std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+0141 gives 0xC5 0x81.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach U+FFFF, the highest value handled here.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

// Whether the pixel at (x, y), on the screen, is the text's.
using Lit = bool (*)(const std::uint8_t* pixels, int x, int y, std::uint8_t ink);

// The ink goes unused: every colour but 0 counts as text.
bool lit_in_memory(const std::uint8_t* memory, int x, int y, std::uint8_t) {
  return pixel_in(memory, x, y) != 0;
}
bool lit_in_picture(const std::uint8_t* pixels, int x, int y, std::uint8_t ink) {
  return pixels[y * screen_width + x] == ink;
}

bool cell_matches(const std::uint8_t* pixels, Lit lit, std::uint8_t ink, int x, int y, int code) {
  for (int r = 0; r < 8; ++r) {
    for (int b = 0; b < 8; ++b) {
      const int px = x + b, py = y + r;
      // Pixels off the screen count as unlit and are not read.
      const bool on =
          px >= 0 && px < screen_width && py >= 0 && py < screen_height && lit(pixels, px, py, ink);
      const bool set = (glyph_table[8 * code + r] & (0x80 >> b)) != 0;
      if (on != set) return false;
    }
  }
  return true;
}

std::string read_cells(const std::uint8_t* pixels, Lit lit, std::uint8_t ink, int x, int y, int n) {
  std::string text;
  for (int k = 0; k < n; ++k) {
    const int cx = x + 8 * k;
    // Tried first, so that a blank cell is a space even if a lower code has a blank glyph too.
    if (cell_matches(pixels, lit, ink, cx, y, ' ')) {
      text += ' ';
      continue;
    }
    int found = -1;
    for (int code = 1; code < 256 && found < 0; ++code) {
      if (cell_matches(pixels, lit, ink, cx, y, code)) found = code;
    }
    text += found < 0 ? std::string("[?]") : utf8(code_page_852[found]);
  }
  return text;
}

}  // namespace

std::string read_text(const std::uint8_t* memory, int x, int y, int n) {
  return read_cells(memory, lit_in_memory, 0, x, y, n);
}

std::string read_picture_text(const std::uint8_t* pixels, int x, int y, int n, std::uint8_t ink) {
  return read_cells(pixels, lit_in_picture, ink, x, y, n);
}

std::string read_centred_text(const std::uint8_t* memory, int y, int length) {
  // Ten characters start at 160 - 40 = 120 and end before 200, centred on 160.
  return read_text(memory, 160 - 4 * length, y, length);
}

}  // namespace vortelan::testing
