#include "machine/timing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/model/tick_clock.hpp"
#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::TestPc;

TEST(ClockTest, StepsOf54Or55MillisecondsATick) {
  TestPc pc;
  pc.start_up();
  struct Case {
    std::uint64_t tick;
    std::uint32_t ms;
  };
  // 55 n - floor(55 n / 738)
  for (const Case c : {Case{0, 0},
                       {1, 55},
                       {2, 110},
                       {13, 715},
                       {14, 769},
                       {18, 989},
                       {19, 1044},
                       {182, 9997},
                       {1092, 59979}}) {
    pc.run_to_tick(c.tick);
    EXPECT_EQ(clock_ms(), c.ms) << "tick " << c.tick;
  }
}

TEST(ClockTest, CountsFromTheStartWhateverTheTickCount) {
  TestPc pc(1'000'000);
  pc.start_up();
  EXPECT_EQ(clock_ms(), 0u);
  pc.run_to_tick(19);
  EXPECT_EQ(clock_ms(), ticks_to_ms(1'000'019) - ticks_to_ms(1'000'000));
}

TEST(ClockTest, KeepsCountingAcrossMidnight) {
  constexpr std::uint32_t start = 1'573'040 - 10;
  TestPc pc(start);
  pc.start_up();
  std::uint32_t previous = clock_ms();
  for (std::uint64_t tick = 1; tick <= 30; ++tick) {
    pc.run_to_tick(tick);
    const std::uint32_t now = clock_ms();
    // The day's last tick reads 86,399,914 ms; the first of the next day 86,400,000.
    const std::uint32_t step = tick == 10 ? 86 : now - previous;
    EXPECT_EQ(now - previous, step);
    EXPECT_TRUE(step == 54 || step == 55 || tick == 10) << "tick " << tick << " step " << step;
    previous = now;
  }
  EXPECT_EQ(previous, ticks_to_ms(20) + ms_per_day - ticks_to_ms(start));
}

TEST(ClockTest, TwoMidnightsAddTwoDays) {
  TestPc pc(1'573'040 - 5, 200ull * 3600 * 1'000'000'000);
  pc.start_up();
  // The clock sees a midnight as a reading below the one before, so it is read every hour.
  for (std::uint64_t tick = 0; tick < 1'573'040 + 10; tick += 65'543) {
    pc.run_to_tick(tick);
    clock_ms();
  }
  pc.run_to_tick(1'573'040 + 10);
  const std::uint32_t later = clock_ms();
  EXPECT_EQ(later, ticks_to_ms(5) + 2 * ms_per_day - ticks_to_ms(1'573'040 - 5));
}

// How many ticks a pause lasts when it starts right at a tick. The DOS time of day moves in
// steps of 5 or 6 hundredths, so some pauses last a tick more or less, depending on where in
// the hundredths the tick falls.
int ticks_of_pause(std::uint32_t start_tick, std::uint16_t n) {
  TestPc pc(start_tick);
  pc.start_up();
  pause_ms(n);
  return static_cast<int>(pc.ticks());
}

TEST(PauseTest, LengthsInTicksFromTheStart) {
  struct Case {
    std::uint16_t ms;
    int ticks;
  };
  for (const Case c : {Case{0, 0}, {1, 1}, {150, 3}, {200, 4}, {500, 9}, {3000, 55}}) {
    EXPECT_EQ(ticks_of_pause(0, c.ms), c.ticks) << c.ms << " ms";
  }
}

TEST(PauseTest, LengthsDependOnWhereTheTickFalls) {
  EXPECT_EQ(ticks_of_pause(2, 200), 3);
  EXPECT_EQ(ticks_of_pause(1, 3000), 54);
  for (std::uint32_t start : {0u, 1u, 2u, 3u, 1000u, 1'573'030u}) {
    EXPECT_EQ(ticks_of_pause(start, 1), 1) << "a pause of 1 ms ends at the next tick";
  }
}

TEST(PauseTest, EndsAcrossMidnight) {
  // Starting on the day's last tick, the time of day falls back to 0 at the next one.
  EXPECT_EQ(ticks_of_pause(1'573'039, 1), 1);
  EXPECT_EQ(ticks_of_pause(1'573'030, 500), 9);
}

TEST(DosTimeTest, DerivedFromTheTickCount) {
  struct Case {
    std::uint32_t count;
    int h, m, s, hs;
  };
  for (const Case c : {Case{0, 0, 0, 0, 0},
                       {1, 0, 0, 0, 5},
                       {2, 0, 0, 0, 10},
                       {3, 0, 0, 0, 16},
                       {65544, 1, 0, 0, 3},
                       {1'573'039, 23, 59, 59, 94}}) {
    const DosTime t = model::dos_time_of_day(c.count);
    EXPECT_EQ((std::vector<int>{t.hours, t.minutes, t.seconds, t.hundredths}),
              (std::vector<int>{c.h, c.m, c.s, c.hs}))
        << "count " << c.count;
  }
}

}  // namespace
}  // namespace vortelan
