#include "draw/play_field.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_state.hpp"
#include "machine/graphics.hpp"
#include "support/screen_text.hpp"
#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::read_text;
using testing::TestPc;

class PlayFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc.start_up();
    set_graphics_mode(graphics_mode);
    game_state.alive = 1;
  }

  // The topmost lit row within rows 0 to 131 of column 23, where the labels above the gauge
  // leave their gap between characters, or -1.
  int fill_top() const {
    constexpr int x = 23;
    for (int y = 0; y <= 131; ++y) {
      if (pc.pixel(x, y) != 0) return y;
    }
    return -1;
  }

  std::vector<std::uint8_t> screen() const { return {pc.screen(), pc.screen() + 0x4000}; }

  TestPc pc;
};

TEST_F(PlayFieldTest, ThePlayScreenShowsFigureGaugeScoreAndRecord) {
  game_state.score = 65536;
  game_state.record = 105;
  game_state.gauge = 40;
  game_state.alive = 0;  // the head's outline runs through the record's last digit
  draw_play_screen();
  EXPECT_EQ(read_text(pc.screen(), 0, 0, 18), "TOČKE:       65536");
  EXPECT_EQ(read_text(pc.screen(), 0, 8, 18), "REKORD:        105");
  EXPECT_EQ(game_state.gauge, 0);
  game_state.alive = 1;
  draw_play_screen();
  EXPECT_EQ(pc.pixel(160, 8), 3) << "the top of the head";
  EXPECT_EQ(pc.pixel(145, 120), 3) << "the resting forearm";
  EXPECT_EQ(pc.pixel(135, 184), 3) << "a foot";
  EXPECT_EQ(pc.pixel(10, 30), 3) << "the gauge outline";
  EXPECT_EQ(pc.pixel(20, 100), 0) << "the empty gauge";

  game_state.alive = 0;
  draw_play_screen();
  EXPECT_EQ(pc.pixel(160, 8), 0) << "no head once the figure is dead";
  EXPECT_EQ(pc.pixel(160, 56), 3) << "the neck is the trunk's end";
}

TEST_F(PlayFieldTest, HowFarTheGaugeFillReaches) {
  struct Case {
    std::uint16_t level;
    int top;  // topmost filled row
  };
  for (const Case c : {Case{1, 131},
                       {100, 32},
                       {101, 31},
                       {102, 30},
                       {117, 15},
                       {131, 1},
                       {132, 0},
                       {200, 0},
                       {65535, 131}}) {
    draw_play_screen();
    game_state.gauge = c.level;
    draw_gauge_fill();
    // Column 23 lies in the gauge and in the gap between two characters of each label.
    for (int y = 0; y <= 131; ++y) {
      const bool expected = y >= c.top || y == 30;  // row 30: the outline's top
      ASSERT_EQ(pc.pixel(23, y) != 0, expected) << "level " << c.level << " row " << y;
    }
  }
  // At 65535 the top is 132 - 65535 in 16 bits, row 133: the box from row 133 up to row 131
  // still covers the bottom row.
}

TEST_F(PlayFieldTest, AHighFillPaintsOverTheLabelsAndOutlivesAReset) {
  draw_play_screen();
  game_state.gauge = 125;
  draw_gauge_fill();
  EXPECT_NE(read_text(pc.screen(), 0, 8, 8), "REKORD: ");
  reset_gauge();
  EXPECT_EQ(game_state.gauge, 0);
  EXPECT_EQ(fill_top(), 7) << "above the outline the fill stays";
  EXPECT_EQ(pc.pixel(20, 31), 0);
  EXPECT_EQ(pc.pixel(20, 131), 0);
  EXPECT_EQ(pc.pixel(20, 30), 3);
}

TEST_F(PlayFieldTest, SettingTheRecordedPoseDrawsNothing) {
  draw_play_screen();
  const auto before = screen();
  set_arm_pose(Rest);
  EXPECT_EQ(screen(), before);
  set_pixel(0, 199);
  EXPECT_EQ(pc.pixel(0, 199), 3) << "the colour is still white";
}

TEST_F(PlayFieldTest, RaisingTheForearmErasesTheRestingOne) {
  draw_play_screen();
  set_arm_pose(Raised);
  EXPECT_EQ(arm_pose, Raised);
  EXPECT_EQ(pc.pixel(145, 120), 0);
  EXPECT_EQ(pc.pixel(184, 75), 3);
  EXPECT_EQ(pc.pixel(140, 80), 3) << "the elbow is painted again";
  set_arm_pose(AtMouth);
  EXPECT_EQ(pc.pixel(184, 75), 0);
  EXPECT_EQ(pc.pixel(160, 45), 3);
  // The raised forearm crossed the trunk: its pixel there stays black.
  EXPECT_EQ(pc.pixel(160, 78), 0);
  EXPECT_EQ(pc.pixel(160, 77), 3);
}

TEST_F(PlayFieldTest, AfterARedrawTheRecordedPoseIsNotOnTheScreen) {
  set_arm_pose(Raised);
  draw_play_screen();  // shows the forearm at rest, arm_pose stays Raised
  EXPECT_EQ(arm_pose, Raised);
  EXPECT_EQ(pc.pixel(145, 120), 3);
  const auto redrawn = screen();
  set_arm_pose(Raised);
  EXPECT_EQ(screen(), redrawn);

  set_arm_pose(Rest);  // blackens the Raised line over the fresh figure
  EXPECT_EQ(pc.pixel(160, 78), 0);
  EXPECT_EQ(pc.pixel(145, 120), 3);

  draw_play_screen();
  arm_pose = Raised;
  set_arm_pose(AtMouth);  // the new pose beside the resting forearm
  EXPECT_EQ(pc.pixel(160, 45), 3);
  EXPECT_EQ(pc.pixel(145, 120), 3);
}

TEST_F(PlayFieldTest, AnUnknownPoseDrawsNoForearm) {
  draw_play_screen();
  const auto before = screen();
  draw_arm(static_cast<ArmPose>(3));
  EXPECT_EQ(screen(), before);
}

}  // namespace
}  // namespace vortelan
