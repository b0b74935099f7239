#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "host/keys/held_keys.hpp"
#include "host/realtime/host_action.hpp"

namespace vortelan::realtime {

struct KeyEvent {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  std::uint16_t modifiers = KMOD_NONE;
  bool down = false;
  bool repeat = false;  // the system's auto-repeat of a held key
};

// Turns the window's key events into the bytes of a PC keyboard in scan-code set 1, for the
// four keys the game reads: Space, Esc, and 1 and 2 of the top row, found by their place on
// the keyboard whatever its layout. A held key repeats its make code as a PC keyboard does.
// The window's own keys go nowhere near the game. What the keyboard holds is kept with what
// the pads hold, in the keys shared with them.
class KeyboardMap {
 public:
  explicit KeyboardMap(keys::HeldKeys& held) : held_(held) {}

  // Appends the bytes the event sends to the game; says what the window should do.
  HostAction translate(const KeyEvent& event, std::vector<std::uint8_t>& bytes);

 private:
  keys::HeldKeys& held_;
};

}  // namespace vortelan::realtime
