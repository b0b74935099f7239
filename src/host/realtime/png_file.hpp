#pragma once

#include <string>
#include <vector>

#include "host/realtime/screen_image.hpp"

namespace vortelan::realtime {

// The picture as the bytes of a PNG file; false, with the reason, if it could not be made.
bool encode_png(const Image& image, std::vector<unsigned char>& bytes, std::string& error);

// A name for a screenshot taken now that no file in the folder has yet, without the ".png":
// vortelan-YYYYMMDD-HHMMSS, with -2, -3 ... added for more in the same second.
std::string new_screenshot_name(const std::string& folder);

}  // namespace vortelan::realtime
