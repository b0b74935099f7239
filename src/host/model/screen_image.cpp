/*
 * Unpacks the model's video memory pixel by pixel into the caller's image, overwriting every
 * element on each call, so no earlier picture shows through.
 */
#include "host/model/screen_image.hpp"

#include "machine/graphics.hpp"

namespace vortelan::model {

void capture_screen(const ModelPc& pc, ScreenImage& image) {
  if (pc.video_mode().number != mode5) {
    image.fill(0);
    return;
  }
  const std::uint8_t* memory = pc.screen();
  for (int y = 0; y < image_height; ++y) {
    for (int x = 0; x < image_width; ++x) image[y * image_width + x] = pixel_in(memory, x, y);
  }
}

}  // namespace vortelan::model
