/*
 * Paints text, filled rectangles and framed boxes into an indexed picture, later calls covering
 * earlier ones. Every pixel goes through put(), which drops those outside the picture, so shapes
 * may lie partly off it.
 */
#include "host/overlay/drawing.hpp"

#include <algorithm>

#include "draw/glyph_table.hpp"

namespace vortelan::overlay {

namespace {

void put(picture::IndexedScreen& picture, int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= picture::width || y >= picture::height) return;
  picture[static_cast<std::size_t>(y) * picture::width + static_cast<std::size_t>(x)] = colour;
}

}  // namespace

void draw_text(picture::IndexedScreen& picture, int x, int y, std::string_view text,
               std::uint8_t colour) {
  for (const char c : text) {
    // Without the cast, a character above 127 would give a negative index where char is signed.
    const std::uint8_t* glyph = &glyph_table[static_cast<std::uint8_t>(c) * glyph_rows];
    for (int r = 0; r < glyph_rows; ++r) {
      for (int b = 0; b < cell; ++b) {
        // Bit 7 is the leftmost pixel; clear bits leave the background as it was.
        if ((glyph[r] & (0x80 >> b)) != 0) put(picture, x + b, y + r, colour);
      }
    }
    x += cell;
  }
}

void draw_text_centred(picture::IndexedScreen& picture, int y, std::string_view text,
                       std::uint8_t colour) {
  // Halving before multiplying keeps the text on whole cells: with 5 columns spare it starts at
  // column 2.
  draw_text(picture, (columns - static_cast<int>(text.size())) / 2 * cell, y, text, colour);
}

void fill(picture::IndexedScreen& picture, int x, int y, int width, int height,
          std::uint8_t colour) {
  const int left = std::max(x, 0), right = std::min(x + width, picture::width);
  const int top = std::max(y, 0), bottom = std::min(y + height, picture::height);
  for (int row = top; row < bottom; ++row) {
    for (int column = left; column < right; ++column) put(picture, column, row, colour);
  }
}

// The black fill comes first and stays visible as a one-pixel rim: at width 10, the white sides
// are at x + 1 and x + 8.
void draw_box(picture::IndexedScreen& picture, int x, int y, int width, int height) {
  fill(picture, x, y, width, height, black);
  fill(picture, x + 1, y + 1, width - 2, 1, white);
  fill(picture, x + 1, y + height - 2, width - 2, 1, white);
  fill(picture, x + 1, y + 1, 1, height - 2, white);
  fill(picture, x + width - 2, y + 1, 1, height - 2, white);
}

}  // namespace vortelan::overlay
