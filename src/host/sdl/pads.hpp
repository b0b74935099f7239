#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "host/keys/held_keys.hpp"

namespace vortelan::realtime {

// The game's key for a pad's button, by its place on the pad, as every host maps pads.
std::optional<keys::GameKey> pad_button_key(SDL_GameControllerButton button);

// The game controllers that come and go while the game runs, through SDL's game controller
// API: each opened when it comes, its held buttons let go when it goes. Their buttons hold the
// game's keys alongside the keyboard.
class Pads {
 public:
  explicit Pads(keys::HeldKeys& held);
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Acts on an event of the controllers; appends the bytes it sends to the game. Other events
  // are left alone.
  void handle(const SDL_Event& event, std::vector<std::uint8_t>& bytes);
  std::size_t count() const { return open_.size(); }

 private:
  void add(int device_index);
  void remove(SDL_JoystickID id, std::vector<std::uint8_t>& bytes);

  keys::HeldKeys& held_;
  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  std::vector<SDL_JoystickID> triggers_down_;
};

}  // namespace vortelan::realtime
