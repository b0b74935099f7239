#pragma once

#include <cstdint>

namespace vortelan {

// The sound question: enters graphics mode, installs the keyboard handler, sets sound_enabled.
void ask_sound();

// The zooming title, the wait for Space, the mode menu with its record rule, and the jingle.
void show_title_and_choose_mode();

// The health warning, and the end of the program.
[[noreturn]] void quit_with_health_warning();

// The mode of the game about to start; no mode before the first choice.
inline constexpr std::uint16_t no_mode_yet = 0xDEAD;
extern std::uint16_t previous_mode;

}  // namespace vortelan
