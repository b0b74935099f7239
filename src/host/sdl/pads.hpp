#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/keys/game_keys.hpp"
#include "host/realtime/window.hpp"

namespace vortelan::sdl {

// A pad's button by its place on the pad, in the terms every host maps pads in.
std::optional<keys::PadControl> pad_control_of(SDL_GameControllerButton button);

// The game controllers that come and go while the game runs, through SDL's game controller
// API: each opened when it comes, and its coming handed on; its buttons, and its right trigger
// as a button, handed on as they go down and up, and its going too.
class Pads {
 public:
  Pads();
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Acts on an event of the controllers; other events are left alone.
  void handle(const SDL_Event& event, realtime::WindowEvents& events);
  std::size_t count() const { return open_.size(); }

 private:
  // Opens the pad, if it is not open already: its number, when it opened now.
  std::optional<SDL_JoystickID> add(int device_index);
  void remove(SDL_JoystickID id);

  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  std::vector<SDL_JoystickID> triggers_down_;
};

}  // namespace vortelan::sdl
