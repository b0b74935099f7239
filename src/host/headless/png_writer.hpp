#pragma once

#include <vector>

#include "host/model/screen_image.hpp"

namespace vortelan::headless {

// The image as a PNG of 320 x 200 pixels with a palette of the four colours of mode 5. The same
// image always gives the same bytes. False only if the encoder fails.
bool encode_png(const model::ScreenImage& image, std::vector<unsigned char>& png);

}  // namespace vortelan::headless
