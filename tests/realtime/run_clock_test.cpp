#include "host/realtime/run_clock.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vortelan::realtime {
namespace {

using namespace std::chrono_literals;

TEST(RunClock, StandsStillWhilePausedAndGoesOnFromWhereItStood) {
  RunClock clock;
  clock.start();
  std::this_thread::sleep_for(5ms);
  clock.pause();
  ASSERT_TRUE(clock.paused());
  const std::uint64_t stood = clock.ns();
  EXPECT_GE(stood, 5'000'000u);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(clock.ns(), stood);
  clock.pause();  // a second pause changes nothing
  EXPECT_EQ(clock.ns(), stood);

  const std::int64_t before = steady_ns();
  clock.resume();
  const std::uint64_t resumed = clock.ns();
  const std::int64_t after = steady_ns();
  EXPECT_FALSE(clock.paused());
  // No more time passed on the clock than passed around the resume: the pause is not in it.
  EXPECT_GE(resumed, stood);
  EXPECT_LE(resumed - stood, static_cast<std::uint64_t>(after - before));
  std::this_thread::sleep_for(2ms);
  EXPECT_GT(clock.ns(), resumed);
}

std::int64_t fake_ns = 1'000;

// A window may tell of its focus before the game's clock starts: the clock then stands at 0
// until it runs, and from its start only once it is resumed.
TEST(RunClock, PausedBeforeItStartsItStandsAtZeroUntilResumed) {
  RunClock clock([] { return fake_ns; });
  EXPECT_EQ(clock.ns(), 0u);
  clock.pause();
  fake_ns = 5'000;
  clock.start();
  fake_ns = 9'000;
  EXPECT_EQ(clock.ns(), 0u);
  clock.resume();
  fake_ns = 9'500;
  EXPECT_EQ(clock.ns(), 500u);
  EXPECT_EQ(clock.monotonic_ns(), 9'500);
}

}  // namespace
}  // namespace vortelan::realtime
