#pragma once

#include <cstdint>
#include <string_view>

#include "host/picture/screen_pixels.hpp"

namespace vortelan::overlay {

// The picture is 40 columns of text by 25 rows, each character cell 8 pixels square.
inline constexpr int columns = 40;
inline constexpr int rows = 25;
inline constexpr int cell = 8;

// The game's two colours, by their numbers in mode 5.
inline constexpr std::uint8_t black = 0;
inline constexpr std::uint8_t white = 3;

// Text of code page 852 bytes with its top left corner at the pixel (x, y): the font's set
// pixels in the colour, the others left as they are; whatever falls outside the picture is
// left out.
void draw_text(picture::IndexedScreen& picture, int x, int y, std::string_view text,
               std::uint8_t colour);
// The text centred on the picture's 40 columns, at row y in pixels: an odd one half a column
// to the left, so that its letters stand in the columns.
void draw_text_centred(picture::IndexedScreen& picture, int y, std::string_view text,
                       std::uint8_t colour);
// A rectangle of the colour, cut to the picture.
void fill(picture::IndexedScreen& picture, int x, int y, int width, int height,
          std::uint8_t colour);
// A black box with a white line around it, one pixel inside its edge: what host text stands on.
void draw_box(picture::IndexedScreen& picture, int x, int y, int width, int height);

}  // namespace vortelan::overlay
