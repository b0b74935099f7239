#pragma once

#include <cstdint>
#include <string>

namespace vortelan::testing {

// Reads n character cells of scale-1 text from mode-5 video memory, starting at (x, y), by
// matching each 8x8 cell against the font; an unreadable cell reads as '?' in brackets, a blank
// one as a space. The text comes back as UTF-8.
std::string read_text(const std::uint8_t* video_memory, int x, int y, int n);

// The same from a picture of 320x200 colour numbers, a byte a pixel, reading the pixels of the
// colour as the text's.
std::string read_picture_text(const std::uint8_t* pixels, int x, int y, int n, std::uint8_t ink);

// A centred line of scale-1 text of the given length.
std::string read_centred_text(const std::uint8_t* video_memory, int y, int length);

std::string utf8(char32_t code_point);

}  // namespace vortelan::testing
