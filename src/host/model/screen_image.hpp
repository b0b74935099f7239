#pragma once

#include <array>
#include <cstdint>

#include "host/model/model_pc.hpp"

namespace vortelan::model {

inline constexpr int image_width = 320;
inline constexpr int image_height = 200;

// The screen as it is seen: a colour number 0 to 3 for each pixel, row by row from the top.
using ScreenImage = std::array<std::uint8_t, image_width * image_height>;

// The screen of a modelled PC. In a text mode there is no picture of mode 5 to show, so the
// image is black.
void capture_screen(const ModelPc& pc, ScreenImage& image);

}  // namespace vortelan::model
