#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/libretro/session.hpp"

namespace vortelan::libretro {

// The game's four keys, in the order their bytes go out when several change at once.
enum GameKey : std::uint8_t { key_space, key_escape, key_1, key_2, game_key_count };
using KeySet = std::array<bool, game_key_count>;

// The RetroPad as the other hosts' pads are mapped: the bottom face button (B) and R2 are
// Space, the left and top face buttons (Y, X) and d-pad left and right are 1 and 2, the right
// face button (A) and Select are Esc. `buttons` holds one bit per RETRO_DEVICE_ID_JOYPAD_* id.
KeySet keys_of_pad(std::uint16_t buttons);

// The buttons of that mapping, in the order they are read one by one when the frontend cannot
// give them all in one mask.
struct PadButton {
  unsigned id;  // RETRO_DEVICE_ID_JOYPAD_*
  GameKey key;
};
extern const std::array<PadButton, 8> pad_buttons;

// The frontend's keyboard: RETROK_* codes of the four keys (the top row's 1 and 2, not the
// keypad's); game_key_count for any other key.
GameKey game_key_of_keyboard(unsigned keycode);

// What the game holds once the session's bytes have all reached it.
KeySet keys_held_after(const Session& session);

// Turns the pad's and the keyboard's keys into the bytes of a PC keyboard in scan-code set 1:
// a key is down while either holds it, and a byte goes out whenever that changes.
class KeyBytes {
 public:
  void pad(const KeySet& held, std::vector<std::uint8_t>& bytes);
  void keyboard(GameKey key, bool down, std::vector<std::uint8_t>& bytes);
  // What the game holds now, after a restart: the next change of the pad or the keyboard sends
  // whatever differs from it.
  void game_holds(const KeySet& held) { sent_ = held; }

 private:
  void update(std::vector<std::uint8_t>& bytes);

  KeySet pad_{};
  KeySet keyboard_{};
  KeySet sent_{};
};

}  // namespace vortelan::libretro
