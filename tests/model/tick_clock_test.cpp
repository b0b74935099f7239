#include "host/model/tick_clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/model/mul_div.hpp"

namespace vortelan::model {
namespace {

// Products far beyond 64 bits, worked out in exact arithmetic, as on a processor with no
// 128-bit integers the 64-bit arithmetic must still give them.
TEST(MulDiv, IsTheExactQuotientWhereTheProductOverflows) {
  struct Case {
    std::uint64_t a, b, c, quotient;
  };
  const Case cases[] = {
      {7, 3, 2, 10},
      {0, 1'000'000'000, 48'000, 0},
      {123'456'789'012'345, 1'000'000'000, 44'100, 2'799'473'673'749'319'727},
      {18'446'744'073'709'551'615u, 59'659, 3'276'800'000'000, 335'850'312'711},
      {300'000'000'000, 3'276'800'000'000, 59'659, 16'477'647'965'939'757'622u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mul_div(c.a, c.b, c.c), c.quotient) << c.a << " * " << c.b << " / " << c.c;
  }
}

// Tick k is at floor(k * 65536 s / 1,193,180), and the tick count at any time is the last
// tick at or before it: over a day, at 2^32 ticks and near the largest time there is.
TEST(TickClock, EachTickIsAtItsTimeAndCountsFromThatNanosecond) {
  struct Case {
    std::uint64_t tick, time_ns;
  };
  const Case cases[] = {
      {1, 54'925'493},
      {4, 219'701'972},
      {20, 1'098'509'864},
      {1'573'040, 86'399'997'854'472},
      {4'294'967'303, 235'903'197'480'185'722},
      {300'000'000'000, 16'477'647'965'939'757'622u},
  };
  EXPECT_EQ(tick_time_ns(0), 0u);
  EXPECT_EQ(ticks_elapsed(0), 0u);
  for (const Case& c : cases) {
    EXPECT_EQ(tick_time_ns(c.tick), c.time_ns) << c.tick;
    EXPECT_EQ(ticks_elapsed(c.time_ns), c.tick) << c.time_ns;
    EXPECT_EQ(ticks_elapsed(c.time_ns - 1), c.tick - 1) << c.time_ns;
  }
}

}  // namespace
}  // namespace vortelan::model
