#pragma once

#include <cstdint>

namespace vortelan {

// The PC speaker on timer channel 2. 18 Hz and below change nothing, so a sounding tone goes
// on; a new pitch replaces the sounding one without a break.
void speaker_on(std::uint16_t frequency);
void speaker_off();

inline constexpr std::uint32_t timer_clock_hz = 1'193'180;

}  // namespace vortelan
