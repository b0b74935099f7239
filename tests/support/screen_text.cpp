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
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

bool cell_matches(const std::uint8_t* memory, int x, int y, int code) {
  for (int r = 0; r < 8; ++r) {
    for (int b = 0; b < 8; ++b) {
      const int px = x + b, py = y + r;
      const bool lit = px >= 0 && px < screen_width && py >= 0 && py < screen_height &&
                       pixel_in(memory, px, py) != 0;
      const bool set = (glyph_table[8 * code + r] & (0x80 >> b)) != 0;
      if (lit != set) return false;
    }
  }
  return true;
}

}  // namespace

std::string read_text(const std::uint8_t* memory, int x, int y, int n) {
  std::string text;
  for (int k = 0; k < n; ++k) {
    const int cx = x + 8 * k;
    if (cell_matches(memory, cx, y, ' ')) {
      text += ' ';
      continue;
    }
    int found = -1;
    for (int code = 1; code < 256 && found < 0; ++code) {
      if (cell_matches(memory, cx, y, code)) found = code;
    }
    text += found < 0 ? std::string("[?]") : utf8(code_page_852[found]);
  }
  return text;
}

std::string read_centred_text(const std::uint8_t* memory, int y, int length) {
  return read_text(memory, 160 - 4 * length, y, length);
}

}  // namespace vortelan::testing
