#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/keys/held_keys.hpp"

namespace vortelan::libretro {

// The RetroPad's buttons that hold the game's keys, as every host maps a pad (the RetroPad's B
// is its bottom face button, A the right, Y the left, X the top) and as a frontend's pad does
// beside (Start), for reading them one by one when the frontend cannot give them all in one
// mask, and for describing them. In the order of their ids, which is the order they are read
// in: an input movie records the reads.
struct PadButton {
  unsigned id;  // RETRO_DEVICE_ID_JOYPAD_*
  keys::GameKey key;
};
inline constexpr std::size_t pad_button_count =
    keys::pad_bindings.size() + keys::frontend_pad_bindings.size();
extern const std::array<PadButton, pad_button_count> pad_buttons;

// The pad's buttons, one bit per RETRO_DEVICE_ID_JOYPAD_* id, as what they hold.
void hold_pad(keys::HeldKeys& held, std::uint16_t buttons, std::vector<std::uint8_t>& bytes);

// The frontend's keyboard: the game's key of a RETROK_* code (the top row's 1 and 2, not the
// keypad's); none for any other key.
std::optional<keys::GameKey> game_key_of_keyboard(unsigned keycode);
// A key of the frontend's keyboard went down or up.
void hold_keyboard(keys::HeldKeys& held, unsigned keycode, bool down,
                   std::vector<std::uint8_t>& bytes);

}  // namespace vortelan::libretro
