#include "host/realtime/run_clock.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace vortelan::realtime {
namespace {

using namespace std::chrono_literals;

std::uint64_t steady_ns() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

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

  const std::uint64_t before = steady_ns();
  clock.resume();
  const std::uint64_t resumed = clock.ns();
  const std::uint64_t after = steady_ns();
  EXPECT_FALSE(clock.paused());
  // No more time passed on the clock than passed around the resume: the pause is not in it.
  EXPECT_GE(resumed, stood);
  EXPECT_LE(resumed - stood, after - before);
  std::this_thread::sleep_for(2ms);
  EXPECT_GT(clock.ns(), resumed);
}

}  // namespace
}  // namespace vortelan::realtime
