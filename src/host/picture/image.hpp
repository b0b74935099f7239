#pragma once

#include <cstdint>
#include <vector>

namespace vortelan::picture {

// A picture, row by row from the top, with `channels` bytes a pixel: 1 for the colour numbers 0
// to 3 of mode 5, 3 for 8-bit RGB, 4 for RGBA.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;
};

}  // namespace vortelan::picture
