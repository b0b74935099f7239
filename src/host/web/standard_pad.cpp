/*
 * Turns a browser's button index into the game's pad control by looking it up in a fixed table.
 */
#include "host/web/standard_pad.hpp"

#include <array>

namespace vortelan::web {

using keys::PadControl;

// An entry's position is its button index, so the empty entries must stay: without those at 4 and
// 5, button 6 would give start instead of left_trigger.
std::optional<PadControl> standard_pad_control(int button) {
  // clang-format off
  static constexpr std::array<std::optional<PadControl>, 17> layout = {
      PadControl::face_bottom,    //  0
      PadControl::face_right,     //  1
      PadControl::face_left,      //  2
      PadControl::face_top,       //  3
      std::nullopt,               //  4 left shoulder
      std::nullopt,               //  5 right shoulder
      PadControl::left_trigger,   //  6
      PadControl::right_trigger,  //  7
      PadControl::back,           //  8 Back / Select
      PadControl::start,          //  9
      std::nullopt,               // 10 left stick pressed
      std::nullopt,               // 11 right stick pressed
      PadControl::dpad_up,        // 12
      PadControl::dpad_down,      // 13
      PadControl::dpad_left,      // 14
      PadControl::dpad_right,     // 15
      PadControl::guide,          // 16
  };
  // clang-format on
  if (button < 0 || button >= static_cast<int>(layout.size())) return std::nullopt;
  // Only 0 to 16 get here, so the cast cannot wrap a negative index.
  return layout[static_cast<std::size_t>(button)];
}

}  // namespace vortelan::web
