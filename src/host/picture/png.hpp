#pragma once

#include <string>
#include <vector>

#include "host/picture/image.hpp"

namespace vortelan::picture {

// The picture as the bytes of a PNG file, through libpng: colour numbers as two bits a pixel
// with the palette of mode 5 and no row filter, RGB and RGBA at eight bits a channel with
// libpng's choice of filters. The same picture always gives the same bytes. False, with the
// reason, if it could not be made.
bool encode_png(const Image& image, std::vector<unsigned char>& bytes, std::string& error);

}  // namespace vortelan::picture
