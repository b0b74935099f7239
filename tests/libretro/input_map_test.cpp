// The pad's and the keyboard's keys as the game's key bytes.
#include "host/libretro/input_map.hpp"

#include <gtest/gtest.h>
#include <libretro-common/libretro.h>

#include "machine/keyboard.hpp"

namespace vortelan::libretro {
namespace {

constexpr std::uint16_t bit(unsigned id) {
  return static_cast<std::uint16_t>(1u << id);
}

TEST(LibretroInput, EachButtonIsTheKeyOfTheOtherHostsPads) {
  struct Case {
    unsigned id;
    int key;  // game_key_count: none
  };
  const Case cases[] = {
      {RETRO_DEVICE_ID_JOYPAD_B, key_space},
      {RETRO_DEVICE_ID_JOYPAD_R2, key_space},
      {RETRO_DEVICE_ID_JOYPAD_Y, key_1},
      {RETRO_DEVICE_ID_JOYPAD_LEFT, key_1},
      {RETRO_DEVICE_ID_JOYPAD_X, key_2},
      {RETRO_DEVICE_ID_JOYPAD_RIGHT, key_2},
      {RETRO_DEVICE_ID_JOYPAD_A, key_escape},
      {RETRO_DEVICE_ID_JOYPAD_SELECT, key_escape},
      {RETRO_DEVICE_ID_JOYPAD_START, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_UP, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_DOWN, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_L, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_R, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_L2, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_L3, game_key_count},
      {RETRO_DEVICE_ID_JOYPAD_R3, game_key_count},
  };
  for (const Case& c : cases) {
    KeySet expected{};
    if (c.key != game_key_count) expected[c.key] = true;
    EXPECT_EQ(keys_of_pad(bit(c.id)), expected) << "button " << c.id;
  }
}

TEST(LibretroInput, TheKeyboardsFourKeysAndNoOthers) {
  EXPECT_EQ(game_key_of_keyboard(RETROK_SPACE), key_space);
  EXPECT_EQ(game_key_of_keyboard(RETROK_ESCAPE), key_escape);
  EXPECT_EQ(game_key_of_keyboard(RETROK_1), key_1);
  EXPECT_EQ(game_key_of_keyboard(RETROK_2), key_2);
  for (const unsigned other : {RETROK_KP1, RETROK_KP2, RETROK_RETURN, RETROK_3, RETROK_a}) {
    EXPECT_EQ(game_key_of_keyboard(other), game_key_count) << other;
  }
}

// A key is down while the pad or the keyboard holds it; only changes send bytes.
TEST(LibretroInput, PadAndKeyboardHoldAKeyTogether) {
  KeyBytes keys;
  std::vector<std::uint8_t> bytes;
  keys.pad(keys_of_pad(bit(RETRO_DEVICE_ID_JOYPAD_B)), bytes);
  keys.keyboard(key_space, true, bytes);
  keys.pad(keys_of_pad(bit(RETRO_DEVICE_ID_JOYPAD_R2)), bytes);  // still held
  keys.pad(keys_of_pad(0), bytes);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>{scan_space});
  keys.keyboard(key_space, false, bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{scan_space, scan_space | scan_break_bit}));

  // Several at once go out in a fixed order; a key the keyboard lets go of that it never
  // held sends nothing.
  bytes.clear();
  keys.keyboard(key_2, false, bytes);
  keys.pad(keys_of_pad(bit(RETRO_DEVICE_ID_JOYPAD_X) | bit(RETRO_DEVICE_ID_JOYPAD_A) |
                       bit(RETRO_DEVICE_ID_JOYPAD_Y)),
           bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{scan_escape, scan_1, scan_2}));
}

TEST(LibretroInput, AfterARestartOnlyWhatDiffersFromTheGameIsSent) {
  KeyBytes keys;
  std::vector<std::uint8_t> bytes;
  keys.pad(keys_of_pad(bit(RETRO_DEVICE_ID_JOYPAD_B)), bytes);
  // A state in which Space is up and 1 is held.
  Session session;
  session.add_key(scan_1);
  session.add_key(scan_space);
  session.end_frame();
  session.add_key(scan_space | scan_break_bit);
  session.end_frame();
  keys.game_holds(keys_held_after(session));
  bytes.clear();
  keys.pad(keys_of_pad(bit(RETRO_DEVICE_ID_JOYPAD_B)), bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{scan_space, scan_1 | scan_break_bit}));
}

}  // namespace
}  // namespace vortelan::libretro
