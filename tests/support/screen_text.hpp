#pragma once

#include <cstdint>
#include <string>

namespace vortelan::testing {

// Reads n character cells of scale-1 text from mode-5 video memory, starting at (x, y), by
// matching each 8x8 cell against the font; an unreadable cell reads as '?' in brackets, a blank
// one as a space. The text comes back as UTF-8.
std::string read_text(const std::uint8_t* video_memory, int x, int y, int n);

// A centred line of scale-1 text of the given length.
std::string read_centred_text(const std::uint8_t* video_memory, int y, int length);

std::string utf8(char32_t code_point);

}  // namespace vortelan::testing
