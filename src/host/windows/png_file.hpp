#pragma once

#include <string>

#include "host/picture/screen_pixels.hpp"

namespace vortelan::windows {

// Writes the screen as a 320x200 PNG in the colours of mode 5, through the system's imaging
// component. The file appears whole or not at all; false, with the reason, if it could not be
// written.
bool write_png(const std::wstring& path, picture::Screen screen, std::string& error);

}  // namespace vortelan::windows
