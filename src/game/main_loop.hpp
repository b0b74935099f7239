#pragma once

#include <cstdint>

namespace vortelan {

enum PuffState : std::uint16_t { Idle = 0, Raising = 1, Inhaling = 2, Lowering = 3, Dead = 4 };

// The game: the sound question once, then title, game and death without end.
[[noreturn]] void run_game();

}  // namespace vortelan
