/*
 * Turns the PC's screen memory into an image, row by row with one value a pixel; outside mode 5
 * the image is all 0.
 */
#include "host/headless/screen_image.hpp"

#include "machine/graphics.hpp"

namespace vortelan::headless {

void capture_screen(const model::ModelPc& pc, ScreenImage& image) {
  if (pc.video_mode().number != model::mode5) {
    image.fill(0);
    return;
  }
  const std::uint8_t* memory = pc.screen();
  for (int y = 0; y < image_height; ++y) {
    for (int x = 0; x < image_width; ++x) image[y * image_width + x] = pixel_in(memory, x, y);
  }
}

}  // namespace vortelan::headless
