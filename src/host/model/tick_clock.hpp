#pragma once

#include <cstdint>

#include "machine/pc.hpp"

namespace vortelan::model {

// The PC's one time base: timer channel 0 divides 1,193,180 Hz by 65536, so a tick comes every
// 54.9254 ms, and the BIOS counts ticks from midnight, back to 0 after 1,573,040 of them.
inline constexpr std::uint64_t timer_hz = 1'193'180;
inline constexpr std::uint64_t ticks_per_day = 1'573'040;
inline constexpr std::uint64_t ns_per_second = 1'000'000'000;

// Ticks since a start at time 0 ns that came right at a tick: tick k is at
// floor(k * 65536 s / 1,193,180) in ns.
std::uint64_t ticks_elapsed(std::uint64_t time_ns);
std::uint64_t tick_time_ns(std::uint64_t tick);

// DOS derives its time of day from the same count: hundredths since midnight are
// floor(count * 65536 * 100 / 1,193,180): 5 or 6 hundredths a tick, and 23:59:59.94 on the
// day's last tick.
DosTime dos_time_of_day(std::uint32_t bios_count);

}  // namespace vortelan::model
