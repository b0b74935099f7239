/*
 * Runs the smoke and death animations on a test PC and checks what they leave behind: pixels,
 * speaker divisors, elapsed ticks and the stored record. A test that needs the screen partway sets
 * the on_wait hook before it starts the animation, and reads the speaker events after the
 * animation returns. The ring tests need no PC, as they call ring_point directly.
 */
#include "game/animations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "draw/play_field.hpp"
#include "game/game_state.hpp"
#include "machine/graphics.hpp"
#include "machine/random.hpp"
#include "support/screen_text.hpp"
#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::TestPc;

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.start_up();
    set_graphics_mode(graphics_mode);
    game_state.sound_enabled = 1;
  }

  std::vector<std::uint32_t> divisors() const {
    std::vector<std::uint32_t> d;
    for (const auto& e : pc.speaker_events) d.push_back(e.divisor);
    return d;
  }

  TestPc pc;
};

TEST_F(AnimationTest, TheFirstExhaleOfARun) {
  std::vector<std::pair<int, int>> frame0;
  int waits = 0;
  pc.on_wait = [&] {
    // The counter lets just the first wait through, so the scan sees the screen as frame 0 left
    // it.
    if (waits++ > 0) return;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // The smoke of frame 0 is on row 45, beside the mouth's bottom row.
        if (y == 45 && (x < 155 || x > 165) && pc.pixel(x, y)) frame0.push_back({x, y});
      }
    }
  };
  exhale_smoke();
  EXPECT_TRUE(pc.pixel(162, 45) && pc.pixel(163, 45));
  EXPECT_TRUE(pc.pixel(164, 44) && pc.pixel(163, 44)) << "frame 1";
  EXPECT_TRUE(pc.pixel(155, 42) && pc.pixel(165, 42)) << "the mouth";
  EXPECT_TRUE(frame0.empty());
  EXPECT_EQ(pc.ticks(), 32u) << "32 frames of a tick each";
  // Frame 0's tone value, 11, leaves the speaker silent; frame 1 starts 22 Hz. It ends silent.
  const std::vector<std::uint32_t> d = divisors();
  ASSERT_GE(d.size(), 2u);
  EXPECT_EQ(d.front(), 1193180u / 22);
  EXPECT_EQ(pc.speaker_events.front().time_ns, model::tick_time_ns(1));
  EXPECT_EQ(d.back(), 0u);
  // A divisor is the timer's 1193180 Hz input over the tone's frequency, so higher tones have
  // smaller divisors: 31 Hz gives 38489 and 19 Hz gives 62798.
  for (std::uint32_t divisor : d) {
    EXPECT_TRUE(divisor == 0 || (divisor >= 1193180 / 31 && divisor <= 1193180 / 19));
  }
}

TEST_F(AnimationTest, AnExhaleTakesFiveRandomNumbersAFrame) {
  exhale_smoke();
  // The exhale must have drawn 32 * 5 = 160 numbers for this 161st to equal the 161st after a
  // reset. It also needs the boot to leave the generator where reset_random puts it.
  const std::uint16_t after_exhale = random15();
  reset_random();
  for (int i = 0; i < 32 * 5; ++i) random15();
  EXPECT_EQ(after_exhale, random15());
}

TEST(RingTest, PointsThatTheDegreeConstantDecides) {
  struct Case {
    std::uint16_t i, r, k;
    RingPoint point;
  };
  // On the ring of radius 10, i 66, 156 and 336 hit the bottom, the left and the right. A row a
  // hair under 32 truncates to 31. At radius 0 the angle drops out: k 3 moves the centre (160, 32)
  // to (163, 35).
  for (const Case c : {Case{156, 10, 0, {150, 31}},
                       {66, 10, 0, {159, 42}},
                       {336, 10, 0, {170, 32}},
                       {0, 0, 0, {160, 32}},
                       {200, 0, 3, {163, 35}}}) {
    EXPECT_EQ(ring_point(c.i, c.r, c.k), c.point) << "i " << c.i << " r " << c.r;
  }
  // With the exact pi / 180, the point at 180 degrees would be on the centre row.
  EXPECT_EQ(static_cast<int>(32 + std::sin(180 * (3.141592653589793 / 180)) * 10), 32);
}

TEST(RingTest, TheRingStaysWithinItsColumnsAndRisesAboveTheScreen) {
  int min_x = 1000, max_x = -1000, min_y = 1000;
  for (std::uint16_t r = 0; r <= 74; ++r) {
    for (std::uint16_t i = 0; i < 360; ++i) {
      for (std::uint16_t k = 0; k < 4; ++k) {
        const RingPoint p = ring_point(i, r, k);
        min_x = std::min<int>(min_x, p.x);
        max_x = std::max<int>(max_x, p.x);
        min_y = std::min<int>(min_y, p.y);
        if (r < 33) {
          EXPECT_GE(p.y, 0) << "r " << r;
        }
      }
    }
  }
  // The largest radius, 74, gives 160 - 74 = 86 and 32 - 74 = -42; on the right k adds up to 3, so
  // 160 + 74 + 3 = 237.
  EXPECT_EQ(min_x, 86);
  EXPECT_EQ(max_x, 237);
  EXPECT_EQ(min_y, -42);
}

class DeathTest : public AnimationTest {
 protected:
  void die() {
    game_state.alive = 0;
    death_sequence();
  }
};

TEST_F(DeathTest, RingZeroTheFallingToneAndTheClosingPause) {
  // At radius 0 the angle makes no difference, so ring 0 is just its four k offsets along a
  // diagonal.
  std::set<std::pair<int, int>> ring0;
  int waits = 0;
  pc.on_wait = [&] {
    if (waits++ > 0) return;
    for (int y = 28; y < 40; ++y) {
      for (int x = 155; x < 168; ++x) {
        if (pc.pixel(x, y)) ring0.insert({x, y});
      }
    }
  };
  die();
  // Around the head's centre only ring 0 is drawn (the trunk starts lower, at the neck).
  EXPECT_EQ(ring0, (std::set<std::pair<int, int>>{{160, 32}, {161, 33}, {162, 34}, {163, 35}}));
  const std::vector<std::uint32_t> d = divisors();
  // Events 0 to 74 are the rings, 75 is the cut, and 76 to 81 are three on and off pairs, hence
  // the index 76 + 2 * i below.
  ASSERT_EQ(d.size(), 75u + 1 + 6) << "75 ring tones, off, and UMRLI STE three times";
  EXPECT_EQ(d[0], 1193180u / 332);
  EXPECT_EQ(d[74], 1193180u / 36);
  EXPECT_EQ(d[75], 0u) << "the last ring's tone is cut at once";
  EXPECT_EQ(pc.speaker_events[75].time_ns, pc.speaker_events[74].time_ns);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(d[76 + 2 * i], 1193180u / 440);
  EXPECT_EQ(game_state.record, 0u) << "0 against 0 is no record";
}

TEST(RecordTest, AHigherScoreIsANewRecordWithAFanfare) {
  struct Case {
    std::uint32_t score, record;
    bool new_record;
  };
  // 65536 against 65535 would fail if the comparison dropped to 16 bits, where 65536 becomes 0.
  for (const Case c : {Case{65536, 65535, true}, {12, 12, false}, {0, 5, false}}) {
    TestPc pc;
    pc.start_up();
    set_graphics_mode(graphics_mode);
    game_state.sound_enabled = 1;
    game_state.score = c.score;
    game_state.record = c.record;
    game_state.alive = 0;
    death_sequence();
    EXPECT_EQ(game_state.record, c.new_record ? c.score : c.record);
    // From its fourth character on, the text runs into the forearm and the legs.
    EXPECT_EQ(testing::read_text(pc.screen(), 116, 120, 3) == "NOV", c.new_record);
    // The record field was drawn before the record changed.
    std::string field = std::to_string(c.record);
    field.insert(0, 10 - field.size(), ' ');
    EXPECT_EQ(testing::read_text(pc.screen(), 64, 8, 10), field);

    std::vector<std::uint32_t> tail;
    // Skips the 75 + 1 + 6 events that come before a fanfare; without one the tail is empty.
    for (std::size_t i = 82; i < pc.speaker_events.size(); ++i) {
      tail.push_back(pc.speaker_events[i].divisor);
    }
    std::vector<std::uint32_t> fanfare;
    if (c.new_record) {
      for (std::uint32_t f = 440; f <= 550; f += 4) fanfare.push_back(1193180 / f);
      fanfare.push_back(0);
    }
    EXPECT_EQ(tail, fanfare);
    // 75 rings of a tick, UMRLI STE three times for 150 + 150 ms (3 + 3 ticks), the fanfare's
    // 28 ticks, and the closing pause of 3000 ms, record or not.
    const std::uint64_t before_pause = 75 + 3 * 6 + (c.new_record ? 28 : 0);
    // A tick is about 54.9 ms, so 3000 ms is some 54.6 ticks and may take in 54 or 55 of them.
    EXPECT_GE(pc.ticks(), before_pause + 54);
    EXPECT_LE(pc.ticks(), before_pause + 55);
  }
}

}  // namespace
}  // namespace vortelan
