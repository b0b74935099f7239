#include "host/libretro/input_map.hpp"

#include <libretro-common/libretro.h>

#include "machine/keyboard.hpp"

namespace vortelan::libretro {

namespace {

constexpr std::uint8_t make_codes[game_key_count] = {scan_space, scan_escape, scan_1, scan_2};

constexpr bool pressed(std::uint16_t buttons, unsigned id) {
  return (buttons >> id & 1) != 0;
}

}  // namespace

const std::array<PadButton, 8> pad_buttons = {{
    {RETRO_DEVICE_ID_JOYPAD_B, key_space},
    {RETRO_DEVICE_ID_JOYPAD_Y, key_1},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, key_escape},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, key_1},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, key_2},
    {RETRO_DEVICE_ID_JOYPAD_A, key_escape},
    {RETRO_DEVICE_ID_JOYPAD_X, key_2},
    {RETRO_DEVICE_ID_JOYPAD_R2, key_space},
}};

KeySet keys_of_pad(std::uint16_t buttons) {
  KeySet keys{};
  for (const PadButton& button : pad_buttons) {
    if (pressed(buttons, button.id)) keys[button.key] = true;
  }
  return keys;
}

GameKey game_key_of_keyboard(unsigned keycode) {
  switch (keycode) {
    case RETROK_SPACE:
      return key_space;
    case RETROK_ESCAPE:
      return key_escape;
    case RETROK_1:
      return key_1;
    case RETROK_2:
      return key_2;
    default:
      return game_key_count;
  }
}

KeySet keys_held_after(const Session& session) {
  KeySet held{};
  for (std::size_t i = 0; i < session.size(); ++i) {
    const std::uint8_t byte = session.key(i).byte;
    for (std::size_t key = 0; key < game_key_count; ++key) {
      if ((byte & static_cast<std::uint8_t>(~scan_break_bit)) == make_codes[key]) {
        held[key] = (byte & scan_break_bit) == 0;
      }
    }
  }
  return held;
}

void KeyBytes::pad(const KeySet& held, std::vector<std::uint8_t>& bytes) {
  pad_ = held;
  update(bytes);
}

void KeyBytes::keyboard(GameKey key, bool down, std::vector<std::uint8_t>& bytes) {
  if (key >= game_key_count) return;
  keyboard_[key] = down;
  update(bytes);
}

void KeyBytes::update(std::vector<std::uint8_t>& bytes) {
  for (std::size_t key = 0; key < game_key_count; ++key) {
    const bool held = pad_[key] || keyboard_[key];
    if (held == sent_[key]) continue;
    sent_[key] = held;
    bytes.push_back(held ? make_codes[key]
                         : static_cast<std::uint8_t>(make_codes[key] | scan_break_bit));
  }
}

}  // namespace vortelan::libretro
