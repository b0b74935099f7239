/*
 * Gates tones on sound_enabled here, so callers need no check themselves.
 */
#include "game/play_tone.hpp"

#include "game/game_state.hpp"
#include "machine/speaker.hpp"

namespace vortelan {

void play_tone(std::uint16_t frequency) {
  if (game_state.sound_enabled != 0) speaker_on(frequency);
}

}  // namespace vortelan
