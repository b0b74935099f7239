#pragma once

#include <cstdint>

namespace vortelan {

// The game's own 8x8 font: 256 glyphs of 8 bytes, glyph c at bytes 8c to 8c+7. Byte r is pixel
// row r (row 0 at the top); bit 7 is the leftmost column. Codes are code page 852.
inline constexpr int glyph_count = 256;
inline constexpr int glyph_rows = 8;
extern const std::uint8_t glyph_table[glyph_count * glyph_rows];

}  // namespace vortelan
