#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "host/realtime/key_input.hpp"

namespace vortelan::sdl {

// Where a key SDL names by its place (its USB usage) sits on a PC keyboard; nothing for a key
// a PC keyboard does not have.
std::optional<realtime::KeyPlace> place_of(SDL_Scancode scancode);

// A key event of the window, in the PC's terms; nothing for a key it does not have.
std::optional<realtime::KeyEvent> key_event_of(const SDL_KeyboardEvent& event);

}  // namespace vortelan::sdl
