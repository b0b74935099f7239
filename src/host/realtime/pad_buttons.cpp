/*
 * Turns the downs and ups of Back, Start and guide into meanings, from what it remembers of each
 * pad between calls to take.
 */
#include "host/realtime/pad_buttons.hpp"

#include <algorithm>

namespace vortelan::realtime {

PadButtons::Held& PadButtons::of(std::int32_t pad) {
  for (Held& held : held_) {
    if (held.pad == pad) return held;
  }
  held_.push_back(Held{pad});
  return held_.back();
}

PadMeaning PadButtons::take(std::int32_t pad, keys::PadControl control, bool down) {
  using keys::PadControl;
  if (control == PadControl::guide) return down ? PadMeaning::menu : PadMeaning::none;
  if (control != PadControl::back && control != PadControl::start) return PadMeaning::control;
  Held& held = of(pad);
  bool& button = control == PadControl::back ? held.back : held.start;
  const bool other = control == PadControl::back ? held.start : held.back;
  if (down) {
    if (button) return PadMeaning::none;
    button = true;
    // Back down, then Start down gives menu once. Start let go and pressed again while Back stays
    // down gives nothing, since chord clears only when both are up.
    if (other && !held.chord) {
      held.chord = true;
      return PadMeaning::menu;
    }
    return PadMeaning::none;
  }
  // A release whose press was not seen, as after pad_gone, means nothing.
  if (!button) return PadMeaning::none;
  button = false;
  if (held.chord) {
    if (!other) held.chord = false;
    return PadMeaning::none;
  }
  return control == PadControl::back ? PadMeaning::back : PadMeaning::pause;
}

void PadButtons::pad_gone(std::int32_t pad) {
  std::erase_if(held_, [pad](const Held& held) { return held.pad == pad; });
}

}  // namespace vortelan::realtime
