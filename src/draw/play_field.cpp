#include "draw/play_field.hpp"

#include "draw/text.hpp"
#include "game/game_state.hpp"
#include "game/texts.hpp"
#include "machine/graphics.hpp"
#include "machine/static_data.hpp"

namespace vortelan {

VORTELAN_STATIC_DATA ArmPose arm_pose = Rest;

// The stick figure, each segment from (x, y) to (x + dx, y + dy), in drawing order.
const Segment figure_segments[figure_segment_count] = {
    {160, 120, -25, 64},  // the leg on the screen's left
    {160, 120, 25, 65},   // the leg on the screen's right
    {160, 120, 0, -64},   // the trunk, from the hip up to the neck
    {160, 56, 20, 24},    // the upper arm on the screen's right
    {180, 80, -5, 40},    // the forearm on the screen's right, hanging down
    {160, 56, -20, 24},   // the upper arm on the screen's left, ending at the elbow
};

namespace {

struct Point {
  std::int16_t x, y;
};

constexpr Point elbow = {140, 80};
// The movable forearm's end point in each pose.
constexpr Point forearm_end[] = {
    {145, 120},  // Rest
    {184, 75},   // Raised
    {160, 45},   // AtMouth, inside the head
};

// The head: a circle of radius 24 around (160, 32), resting on the neck.
constexpr Point head_from = {136, 8};
constexpr Point head_to = {184, 56};

constexpr Point gauge_outline_from = {10, 30};
constexpr Point gauge_outline_to = {36, 132};
constexpr Point gauge_interior_from = {11, 31};
constexpr Point gauge_interior_to = {35, 131};
// The fill grows one row per unit of level, upward from the interior's bottom row.
constexpr std::uint16_t gauge_base = 132;

constexpr std::int16_t black = 0;
constexpr std::int16_t white = 3;

}  // namespace

void draw_figure() {
  for (const Segment& s : figure_segments) {
    move_to(s.x, s.y);
    line_to(static_cast<std::int16_t>(s.x + s.dx), static_cast<std::int16_t>(s.y + s.dy));
  }
  if (game_state.alive != 0) draw_ellipse(outline, head_from.x, head_from.y, head_to.x, head_to.y);
}

void draw_arm(ArmPose pose) {
  if (pose > AtMouth) return;
  move_to(elbow.x, elbow.y);
  line_to(forearm_end[pose].x, forearm_end[pose].y);
}

void set_arm_pose(ArmPose pose) {
  if (pose != arm_pose) {
    // Erasing repaints the old line in black, whatever else of the figure lies under it.
    set_colour(black);
    draw_arm(arm_pose);
    set_colour(white);
    draw_arm(pose);
  }
  arm_pose = pose;
}

void reset_gauge() {
  game_state.gauge = 0;
  draw_rectangle(outline, gauge_outline_from.x, gauge_outline_from.y, gauge_outline_to.x,
                 gauge_outline_to.y);
  set_colour(black);
  draw_rectangle(filled, gauge_interior_from.x, gauge_interior_from.y, gauge_interior_to.x,
                 gauge_interior_to.y);
  set_colour(white);
}

void draw_gauge_fill() {
  const auto top =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(gauge_base - game_state.gauge));
  draw_rectangle(filled, gauge_interior_from.x, top, gauge_interior_to.x, gauge_interior_to.y);
}

void draw_play_screen() {
  clear_screen();
  draw_figure();
  draw_arm(Rest);
  reset_gauge();
  draw_text(0, 0, texts->score_label, 1);
  draw_number(64, 0, game_state.score);
  draw_text(0, 8, texts->record_label, 1);
  draw_number(64, 8, game_state.record);
}

}  // namespace vortelan
