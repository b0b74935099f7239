#pragma once

#include <cstdint>
#include <vector>

#include "host/keys/held_keys.hpp"
#include "host/realtime/host_action.hpp"

namespace vortelan::windows {

// A key message as the window receives it: WM_KEYDOWN and WM_SYSKEYDOWN are down, WM_KEYUP and
// WM_SYSKEYUP are up; virtual_key is its wParam, flags its lParam.
struct KeyMessage {
  bool down = false;
  std::uint32_t virtual_key = 0;
  std::uint32_t flags = 0;
};

// Turns key messages into the bytes of a PC keyboard in scan-code set 1 for the four keys the
// game reads (Space, Esc, and 1 and 2 of the top row). Windows hands on the keyboard's own
// scan code in bits 16 to 23 of lParam, so a key is known by its place whatever the layout;
// an extended key (bit 24) is one the game's keyboard did not have, and so is every key of the
// keypad. A held key's repeats are make codes, as a PC keyboard sends them.
class KeyMessages {
 public:
  // Appends the bytes the message sends to the game; says what the window should do.
  realtime::HostAction translate(const KeyMessage& message, std::vector<std::uint8_t>& bytes);
  // The window lost the keyboard: every held key is let go.
  void release_all(std::vector<std::uint8_t>& bytes);

 private:
  keys::HeldKeys held_;
};

}  // namespace vortelan::windows
