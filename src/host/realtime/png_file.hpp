#pragma once

#include <string>
#include <vector>

#include "host/realtime/screen_image.hpp"

namespace vortelan::realtime {

// The picture as the bytes of a PNG file; false, with the reason, if it could not be made.
bool encode_png(const Image& image, std::vector<unsigned char>& bytes, std::string& error);

}  // namespace vortelan::realtime
