#pragma once

#include <string>

#include "host/sdl/screenshot.hpp"

namespace vortelan::testing {

// Any PNG as 8-bit RGB, palette and grey expanded and alpha dropped; an empty image when the
// file cannot be read.
desktop::Image read_png_rgb(const std::string& path);

// A path in the temporary folder that no other test program running at the same time uses.
std::string scratch_path(const std::string& name);

}  // namespace vortelan::testing
