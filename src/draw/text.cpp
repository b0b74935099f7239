/*
 * Draws strings from a bitmap font, pixel row by pixel row at scale 1 and as filled blocks at
 * larger scales. The centring functions work out a left edge from the string's length and then
 * call draw_text. draw_number builds its digits in a local buffer and goes the same way.
 */
#include "draw/text.hpp"

#include "draw/glyph_table.hpp"
#include "machine/graphics.hpp"

namespace vortelan {

std::uint16_t text_length(const char* text) {
  std::uint16_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

void draw_text(std::int16_t x, std::int16_t y, const char* text, std::uint16_t scale) {
  const PixelBatch batch;
  for (int k = 0; text[k] != '\0'; ++k) {
    // Where char is signed, a byte from 0x80 up would otherwise become a negative index into the
    // glyph table.
    const unsigned code = static_cast<unsigned char>(text[k]);
    for (int r = 0; r < glyph_rows; ++r) {
      std::uint8_t row = glyph_table[glyph_rows * code + r];
      if (scale == 1) {
        set_pixel_row(static_cast<std::int16_t>(x + cell_size * k),
                      static_cast<std::int16_t>(y + r), row);
        continue;
      }
      // The row's pixels from the left, bit 7 first, until no set one is left.
      for (int b = 0; row != 0; ++b, row = static_cast<std::uint8_t>(row << 1)) {
        if ((row & 0x80) == 0) continue;
        // Each font pixel becomes a block of (scale + 1) squared pixels, both corners
        // included, so neighbouring blocks overlap by one row or column.
        const auto block_x = static_cast<std::int16_t>(x + (cell_size * k + b) * scale);
        const auto block_y = static_cast<std::int16_t>(y + r * scale);
        draw_rectangle(filled, block_x, block_y, static_cast<std::int16_t>(block_x + scale),
                       static_cast<std::int16_t>(block_y + scale));
      }
    }
  }
}

void draw_text_centred(const char* text, std::int16_t y) {
  const std::uint16_t n = text_length(text);
  // Half a cell per character left of the middle: 9 characters start at 160 - 36 = 124 and end at
  // 196.
  draw_text(static_cast<std::int16_t>(160 - 4 * n), y, text, 1);
}

void draw_text_centred_scaled(const char* text, std::uint16_t scale) {
  const std::uint16_t n = text_length(text);
  draw_text(static_cast<std::int16_t>(160 - 4 * n * scale),
            static_cast<std::int16_t>(100 - 4 * scale), text, scale);
}

void draw_number(std::uint8_t x, std::uint8_t y, std::uint32_t value) {
  char field[number_field_length + 1];
  for (int i = 0; i < number_field_length; ++i) {
    field[number_field_length - 1 - i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  // The last digit is left out, so 0 still shows as one "0"; 305 becomes seven blanks and "305".
  for (int i = 0; i < number_field_length - 1 && field[i] == '0'; ++i) field[i] = ' ';
  field[number_field_length] = '\0';
  draw_text(x, y, field, 1);
}

}  // namespace vortelan
