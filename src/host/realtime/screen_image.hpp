#pragma once

#include <cstdint>
#include <vector>

namespace vortelan::realtime {

// A picture of 8-bit RGB (3 channels) or RGBA (4) pixels, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;
};

// The screen at 320x200 in the colours of mode 5; black unless the screen is in mode 5.
Image screen_image(const std::uint8_t* video_memory, bool graphics_mode);

}  // namespace vortelan::realtime
