#pragma once

#include <cstdint>

#include "host/realtime/key_input.hpp"

namespace vortelan::windows {

// A key message as the window receives it, in the PC's terms: WM_KEYDOWN and WM_SYSKEYDOWN
// are down, WM_KEYUP and WM_SYSKEYUP up; flags is its lParam. Windows hands on the keyboard's
// own scan code in bits 16 to 23, the E0 prefix in bit 24, Alt in bit 29 and whether the key
// was down already (a repeat) in bit 30, so a key is known by its place whatever the layout.
realtime::KeyEvent key_event_of(bool down, std::uint32_t flags);

}  // namespace vortelan::windows
