/*
 * Turns mode 5 video memory into an RGB picture, looking each pixel's value up in the colour table
 * row by row.
 */
#include "host/realtime/screen_image.hpp"

#include "host/model/model_pc.hpp"
#include "machine/graphics.hpp"

namespace vortelan::realtime {

Image screen_image(const std::uint8_t* video_memory, bool graphics_mode) {
  Image image{screen_width, screen_height, 3,
              std::vector<std::uint8_t>(std::size_t{3} * screen_width * screen_height)};
  // The vector starts out all zero, so returning it untouched gives the black picture.
  if (!graphics_mode) return image;
  std::uint8_t* out = image.pixels.data();
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const model::Rgb& colour = model::mode5_colours[pixel_in(video_memory, x, y)];
      *out++ = colour.r;
      *out++ = colour.g;
      *out++ = colour.b;
    }
  }
  return image;
}

}  // namespace vortelan::realtime
