#pragma once

#include <cstdint>

namespace vortelan {

enum ArmPose : std::uint16_t { Rest = 0, Raised = 1, AtMouth = 2 };

// The pose that set_arm_pose last drew; Rest at program start, kept across games.
extern ArmPose arm_pose;

struct Segment {
  std::int16_t x, y, dx, dy;
};
inline constexpr int figure_segment_count = 6;
extern const Segment figure_segments[figure_segment_count];

void draw_figure();
void draw_arm(ArmPose pose);
void set_arm_pose(ArmPose pose);
void reset_gauge();
void draw_gauge_fill();
void draw_play_screen();

}  // namespace vortelan
