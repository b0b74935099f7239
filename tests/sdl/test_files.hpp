#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/picture/image.hpp"
#include "support/files.hpp"

namespace vortelan::testing {

// Any PNG as 8-bit RGB, palette and grey expanded and alpha dropped; an empty image when the
// file cannot be read.
picture::Image read_png_rgb(const std::string& path);

// A 320x200 picture in the game's colours back as mode-5 video memory, to read its texts with
// the font.
std::array<std::uint8_t, 0x4000> memory_of(const picture::Image& image);

}  // namespace vortelan::testing
