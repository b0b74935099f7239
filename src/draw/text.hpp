#pragma once

#include <cstdint>

#include "draw/code_page_852.hpp"

namespace vortelan {

// Texts are NUL-terminated strings of code page 852 bytes, drawn with the game's own font in
// the current colour. Only the font's set pixels are drawn.
std::uint16_t text_length(const char* text);
void draw_text(std::int16_t x, std::int16_t y, const char* text, std::uint16_t scale);
void draw_text_centred(const char* text, std::int16_t y);
void draw_text_centred_scaled(const char* text, std::uint16_t scale);

// An unsigned value as ten characters, right-aligned, leading zeros blank.
void draw_number(std::uint8_t x, std::uint8_t y, std::uint32_t value);

inline constexpr std::int16_t cell_size = 8;
inline constexpr int number_field_length = 10;

}  // namespace vortelan
