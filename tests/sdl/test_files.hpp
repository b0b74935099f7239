#pragma once

#include <string>

#include "desktop/scratch.hpp"
#include "host/desktop/png_file.hpp"

namespace vortelan::testing {

// Any PNG as 8-bit RGB, palette and grey expanded and alpha dropped; an empty image when the
// file cannot be read.
desktop::Image read_png_rgb(const std::string& path);

}  // namespace vortelan::testing
