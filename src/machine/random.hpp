#pragma once

#include <cstdint>

namespace vortelan {

// 0 to 32767, from a generator that starts from the same state in every run.
std::uint16_t random15();

void reset_random();

}  // namespace vortelan
