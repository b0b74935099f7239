/*
 * Turns the frontend's pad mask and keyboard events into held keys of the game. At compile time
 * the shared pad bindings are looked up in a table of libretro button ids and sorted into
 * pad_buttons. hold_pad() then walks that list with a whole mask, while hold_keyboard() takes one
 * key going down or up. Both report to the caller's HeldKeys and pass along the vector for the key
 * bytes.
 */
#include "host/libretro/input_map.hpp"

#include <libretro-common/libretro.h>

#include <algorithm>

namespace vortelan::libretro {

namespace {

// The pad of the libretro API, by the places of its buttons. It has no Guide: the frontend keeps
// that button for its own menu.
struct ButtonPlace {
  keys::PadControl control;
  unsigned id;  // RETRO_DEVICE_ID_JOYPAD_*
};
// clang-format off
constexpr ButtonPlace button_places[] = {
    {keys::PadControl::face_bottom,   RETRO_DEVICE_ID_JOYPAD_B},
    {keys::PadControl::face_right,    RETRO_DEVICE_ID_JOYPAD_A},
    {keys::PadControl::face_left,     RETRO_DEVICE_ID_JOYPAD_Y},
    {keys::PadControl::face_top,      RETRO_DEVICE_ID_JOYPAD_X},
    {keys::PadControl::dpad_up,       RETRO_DEVICE_ID_JOYPAD_UP},
    {keys::PadControl::dpad_down,     RETRO_DEVICE_ID_JOYPAD_DOWN},
    {keys::PadControl::dpad_left,     RETRO_DEVICE_ID_JOYPAD_LEFT},
    {keys::PadControl::dpad_right,    RETRO_DEVICE_ID_JOYPAD_RIGHT},
    {keys::PadControl::left_trigger,  RETRO_DEVICE_ID_JOYPAD_L2},
    {keys::PadControl::right_trigger, RETRO_DEVICE_ID_JOYPAD_R2},
    {keys::PadControl::back,          RETRO_DEVICE_ID_JOYPAD_SELECT},
    {keys::PadControl::start,         RETRO_DEVICE_ID_JOYPAD_START},
};
// clang-format on

constexpr std::optional<unsigned> retro_pad_id(keys::PadControl control) {
  for (const ButtonPlace& place : button_places) {
    if (place.control == control) return place.id;
  }
  // A control without a place in the table comes back empty, which the caller's value() turns into
  // a build error.
  return std::nullopt;
}

constexpr std::array<PadButton, pad_button_count> buttons_of_the_bindings() {
  std::array<PadButton, pad_button_count> buttons{};
  std::size_t at = 0;
  const auto add = [&](const auto& bindings) {
    for (const keys::PadBinding& binding : bindings) {
      // The array is exactly as long as both binding lists together, so the two passes fill it to
      // the end.
      buttons[at++] = {retro_pad_id(binding.control).value(), binding.key};
    }
  };
  add(keys::pad_bindings);
  add(keys::frontend_pad_bindings);
  // The lists come one after the other, not by id, and the reads must go in id order.
  std::sort(buttons.begin(), buttons.end(),
            [](const PadButton& a, const PadButton& b) { return a.id < b.id; });
  return buttons;
}

// Made as the library loads, so that a binding the RetroPad cannot hold fails the build.
constexpr auto bound_buttons = buttons_of_the_bindings();

// The pad, as a device of the held keys beside the keyboard.
constexpr std::int32_t pad_device = 0;

}  // namespace

const std::array<PadButton, pad_button_count> pad_buttons = bound_buttons;

void hold_pad(keys::HeldKeys& held, std::uint16_t buttons, std::vector<std::uint8_t>& bytes) {
  std::array<keys::HeldKeys::Control, pad_buttons.size()> pressed{};
  std::size_t count = 0;
  for (const PadButton& button : pad_buttons) {
    // The shift binds before the mask: 0x0009 has bits 0 (B) and 3 (Start) set, so only those ids
    // pass the test.
    if ((buttons >> button.id & 1) != 0) {
      pressed[count++] = {static_cast<std::int32_t>(button.id), button.key};
    }
  }
  // Only the first count entries are real; with no bound button down the span is empty, and the
  // call is still made.
  held.hold_exactly(pad_device, std::span(pressed.data(), count), bytes);
}

std::optional<keys::GameKey> game_key_of_keyboard(unsigned keycode) {
  switch (keycode) {
    case RETROK_SPACE:
      return keys::GameKey::space;
    case RETROK_ESCAPE:
      return keys::GameKey::escape;
    case RETROK_1:
      return keys::GameKey::one;
    case RETROK_2:
      return keys::GameKey::two;
    default:
      return std::nullopt;
  }
}

void hold_keyboard(keys::HeldKeys& held, unsigned keycode, bool down,
                   std::vector<std::uint8_t>& bytes) {
  const auto key = game_key_of_keyboard(keycode);
  if (!key) return;
  // The keycode itself names the control, so a release finds the press it belongs to without
  // giving the game's key again.
  const auto control = static_cast<std::int32_t>(keycode);
  if (down) {
    held.press(keys::keyboard_device, control, *key, false, bytes);
  } else {
    held.release(keys::keyboard_device, control, bytes);
  }
}

}  // namespace vortelan::libretro
