#pragma once

#include <cstdint>
#include <string>

namespace vortelan::windows {

// Writes the screen (video memory in the layout of mode 5, or black for text mode) as a
// 320x200 PNG in the colours of mode 5, through the system's imaging component. The file
// appears whole or not at all; false, with the reason, if it could not be written.
bool write_screen_png(const std::wstring& path, const std::uint8_t* video_memory,
                      bool graphics_mode, std::string& error);

}  // namespace vortelan::windows
