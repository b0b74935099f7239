#pragma once

#include <cstdint>

namespace vortelan {

// Milliseconds since the program started, from the BIOS timer-tick count: steps of 54 or 55
// ms, about 18.2 a second.
std::uint32_t clock_ms();

// Busy-waits on the DOS time of day for at least n ms; every pause ends at a timer tick.
void pause_ms(std::uint16_t n);

// The clock's start reading, taken once before the game runs.
void start_clock();

// Milliseconds of a day, and of a DOS time of day.
inline constexpr std::uint32_t ms_per_day = 86'400'000;
std::uint32_t ticks_to_ms(std::uint32_t ticks);

}  // namespace vortelan
