#pragma once

#include <string>

#include "host/model/screen_image.hpp"

namespace vortelan::windows {

// Writes the picture as a 320x200 PNG in the colours of mode 5, through the system's imaging
// component. The file appears whole or not at all; false, with the reason, if it could not be
// written.
bool write_png(const std::wstring& path, const model::ScreenImage& picture, std::string& error);

}  // namespace vortelan::windows
