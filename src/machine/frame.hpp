#pragma once

#include <cstdint>

#include "machine/pc.hpp"

namespace vortelan {

// The program frame: start_up readies a fresh run on the given PC (the static data as the
// program image holds it, the clock's start reading); start_program does that and calls
// run_game, which never returns. The run ends only through exit_program.
void start_up(Pc& pc);
[[noreturn]] void start_program(Pc& pc);

// Gives back what the start-up took and ends the process with the code.
[[noreturn]] void exit_program(std::uint8_t code);

// Tells the host that a game has ended, in the mode with the score.
void report_finished_game(std::uint16_t mode, std::uint32_t score);

}  // namespace vortelan
