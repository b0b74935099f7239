#pragma once

#include <cstdint>

namespace vortelan {

// A tone, when the player asked for sound at the start.
void play_tone(std::uint16_t frequency);

}  // namespace vortelan
