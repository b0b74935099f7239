#pragma once

#include <cstdint>

namespace vortelan {

enum GameMode : std::uint16_t { Normal = 0, Cancer = 1 };

// The values that the game's screens and games share, for the whole run.
struct GameState {
  std::uint16_t sound_enabled = 0;
  GameMode mode = Normal;
  std::uint32_t record = 0;
  std::uint32_t score = 0;
  std::uint16_t alive = 0;
  std::uint16_t gauge = 0;
};

extern GameState game_state;

}  // namespace vortelan
