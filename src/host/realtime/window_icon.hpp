#pragma once

#include <cstdint>

namespace vortelan::realtime {

// The program's icon for its window, as the build draws it for the menus: RGBA, row by row
// from the top, straight (not premultiplied) alpha.
inline constexpr int window_icon_size = 64;
extern const std::uint8_t window_icon_rgba[window_icon_size * window_icon_size * 4];

}  // namespace vortelan::realtime
