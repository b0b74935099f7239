#include "host/web/arrival_timeline.hpp"

#include <gtest/gtest.h>

namespace vortelan::web {
namespace {

constexpr std::uint32_t rate = 48'000;
constexpr std::uint64_t ms = 1'000'000;
constexpr std::uint64_t margin = 13 * ms;
// Samples rendered at a time in ms, well after the device's first half second.
constexpr std::uint64_t at_ms(std::uint64_t t) {
  return t * rate / 1000;
}
constexpr std::uint64_t settled = 10'000;  // ms

TEST(ArrivalTimeline, TheMarginForADeviceCoversABurstAndJitter) {
  EXPECT_EQ(ArrivalTimeline::margin_for_burst(0), 8 * ms);
  EXPECT_EQ(ArrivalTimeline::margin_for_burst(5 * ms), 8 * ms);
  EXPECT_EQ(ArrivalTimeline::margin_for_burst(10 * ms), 13 * ms);
}

TEST(ArrivalTimeline, ToneStartsAMarginAheadAndTonesKeepTheirLengthsWhateverTheArrivals) {
  ArrivalTimeline timeline(rate, margin);
  // Game time and render time run together, 2 s apart; the changes arrive in uneven bursts.
  const std::uint64_t start = timeline.place(1, 8000 * ms, 1000, at_ms(settled));
  EXPECT_EQ(start, (settled * ms) + margin);
  EXPECT_EQ(timeline.place(1, 8055 * ms, 2000, at_ms(settled + 50)), start + 55 * ms);
  EXPECT_EQ(timeline.place(1, 8110 * ms, 3000, at_ms(settled + 100)), start + 110 * ms);
  EXPECT_EQ(timeline.place(1, 8165 * ms, 0, at_ms(settled + 165)), start + 165 * ms);
}

TEST(ArrivalTimeline, AToneAfterSilenceMovesTheOffsetUpAtOnceAndDownOnlyPastTheSlack) {
  struct Case {
    const char* what;
    std::uint64_t arrival_ms;  // where rendering stands when the next tone's start arrives
    std::int64_t moved_ms;     // how far that start lands from the first offset
  };
  for (const Case& c : {Case{"on time", settled + 1000, 0},
                        Case{"nearer the render point: later", settled + 1004, 4},
                        Case{"within the slack: kept", settled + 995, 0},
                        Case{"well ahead: earlier", settled + 990, -10}}) {
    ArrivalTimeline timeline(rate, margin);
    const std::uint64_t first = timeline.place(1, 8000 * ms, 1000, at_ms(settled));
    timeline.place(1, 8500 * ms, 0, at_ms(settled + 500));
    const std::uint64_t next = timeline.place(1, 9000 * ms, 1000, at_ms(c.arrival_ms));
    EXPECT_EQ(static_cast<std::int64_t>(next - first),
              static_cast<std::int64_t>(1000 * ms) + c.moved_ms * static_cast<std::int64_t>(ms))
        << c.what;
  }
}

TEST(ArrivalTimeline, AChangeThatWouldBeLateWhileSoundingRunsTheToneBeforeLong) {
  ArrivalTimeline timeline(rate, margin);
  const std::uint64_t start = timeline.place(1, 8000 * ms, 1000, at_ms(settled));
  // The audio thread stalled for 100 ms: the change would fall behind the render point.
  const std::uint64_t next = timeline.place(1, 8055 * ms, 2000, at_ms(settled + 155));
  EXPECT_EQ(next, (settled + 155) * ms + margin);
  EXPECT_GT(next - start, 55 * ms);
  EXPECT_EQ(timeline.place(1, 8110 * ms, 0, at_ms(settled + 160)), next + 55 * ms)
      << "from there on the changes keep their spacing";
}

TEST(ArrivalTimeline, ANewRunIsTimedAfreshAndPlacesNeverGoBack) {
  ArrivalTimeline timeline(rate, margin);
  // Young: the first half second of rendering has half as much margin again.
  EXPECT_EQ(timeline.place(1, 0, 1000, 0), margin * 3 / 2);
  const std::uint64_t before = timeline.place(1, 4000 * ms, 0, at_ms(5000));
  const std::uint64_t fresh = timeline.place(2, 0, 1000, at_ms(5001));
  EXPECT_EQ(fresh, 5001 * ms + margin);
  EXPECT_GT(fresh, before);
  const std::uint64_t stop = timeline.place(2, 100 * ms, 0, at_ms(5050));
  EXPECT_EQ(stop, fresh + 100 * ms);
  // Arriving well ahead, the next tone moves the offset down, but not behind the last place.
  EXPECT_EQ(timeline.place(2, 101 * ms, 1000, at_ms(5050)), stop);
  // From there on the new offset holds: the render point at the start, the margin, less its stamp.
  EXPECT_EQ(timeline.place(2, 200 * ms, 0, at_ms(5100)), (200 + 5050 + 13 - 101) * ms);
}

}  // namespace
}  // namespace vortelan::web
