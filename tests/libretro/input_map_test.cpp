// The pad's and the keyboard's keys as the game's key bytes.
#include "host/libretro/input_map.hpp"

#include <gtest/gtest.h>
#include <libretro-common/libretro.h>

#include "host/libretro/session.hpp"
#include "machine/keyboard.hpp"

namespace vortelan::libretro {
namespace {

using keys::GameKey;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t bit(unsigned id) {
  return static_cast<std::uint16_t>(1u << id);
}

// The key one button alone holds: the byte it sends, and that it sends nothing when let go of
// but its break.
std::optional<GameKey> key_of_button(unsigned id) {
  keys::HeldKeys held;
  Bytes bytes;
  hold_pad(held, bit(id), bytes);
  if (bytes.empty()) return std::nullopt;
  const auto key = keys::key_of_make_code(bytes[0]);
  hold_pad(held, 0, bytes);
  EXPECT_EQ(bytes, (Bytes{bytes[0], static_cast<std::uint8_t>(bytes[0] | scan_break_bit)}));
  return key;
}

TEST(LibretroInput, EachButtonIsTheKeyOfTheOtherHostsPads) {
  struct Case {
    unsigned id;
    std::optional<GameKey> key;
  };
  const Case cases[] = {
      {RETRO_DEVICE_ID_JOYPAD_B, GameKey::space},
      {RETRO_DEVICE_ID_JOYPAD_R2, GameKey::space},
      {RETRO_DEVICE_ID_JOYPAD_Y, GameKey::one},
      {RETRO_DEVICE_ID_JOYPAD_LEFT, GameKey::one},
      {RETRO_DEVICE_ID_JOYPAD_X, GameKey::two},
      {RETRO_DEVICE_ID_JOYPAD_RIGHT, GameKey::two},
      {RETRO_DEVICE_ID_JOYPAD_A, GameKey::escape},
      {RETRO_DEVICE_ID_JOYPAD_SELECT, GameKey::escape},
      {RETRO_DEVICE_ID_JOYPAD_START, GameKey::space},  // the frontend's pad only
      {RETRO_DEVICE_ID_JOYPAD_UP, std::nullopt},
      {RETRO_DEVICE_ID_JOYPAD_DOWN, std::nullopt},
      {RETRO_DEVICE_ID_JOYPAD_L, std::nullopt},
      {RETRO_DEVICE_ID_JOYPAD_R, std::nullopt},
      {RETRO_DEVICE_ID_JOYPAD_L2, std::nullopt},
      {RETRO_DEVICE_ID_JOYPAD_L3, std::nullopt},
      {RETRO_DEVICE_ID_JOYPAD_R3, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(key_of_button(c.id), c.key) << "button " << c.id;
}

TEST(LibretroInput, TheKeyboardsFourKeysAndNoOthers) {
  EXPECT_EQ(game_key_of_keyboard(RETROK_SPACE), GameKey::space);
  EXPECT_EQ(game_key_of_keyboard(RETROK_ESCAPE), GameKey::escape);
  EXPECT_EQ(game_key_of_keyboard(RETROK_1), GameKey::one);
  EXPECT_EQ(game_key_of_keyboard(RETROK_2), GameKey::two);
  for (const unsigned other : {RETROK_KP1, RETROK_KP2, RETROK_RETURN, RETROK_3, RETROK_a}) {
    EXPECT_EQ(game_key_of_keyboard(other), std::nullopt) << other;
  }
}

// A key is down while the pad or the keyboard holds it; only changes send bytes.
TEST(LibretroInput, PadAndKeyboardHoldAKeyTogether) {
  keys::HeldKeys held;
  Bytes bytes;
  hold_pad(held, bit(RETRO_DEVICE_ID_JOYPAD_B), bytes);
  hold_keyboard(held, RETROK_SPACE, true, bytes);
  hold_pad(held, bit(RETRO_DEVICE_ID_JOYPAD_R2), bytes);  // still held
  hold_pad(held, 0, bytes);
  EXPECT_EQ(bytes, Bytes{scan_space});
  hold_keyboard(held, RETROK_SPACE, false, bytes);
  EXPECT_EQ(bytes, (Bytes{scan_space, scan_space | scan_break_bit}));

  // Several at once go out in a fixed order; a key the keyboard lets go of that it never
  // held sends nothing, and nor does a key that is not the game's.
  bytes.clear();
  hold_keyboard(held, RETROK_2, false, bytes);
  hold_keyboard(held, RETROK_3, true, bytes);
  hold_pad(
      held,
      bit(RETRO_DEVICE_ID_JOYPAD_X) | bit(RETRO_DEVICE_ID_JOYPAD_A) | bit(RETRO_DEVICE_ID_JOYPAD_Y),
      bytes);
  EXPECT_EQ(bytes, (Bytes{scan_escape, scan_1, scan_2}));
}

TEST(LibretroInput, AfterARestartOnlyWhatDiffersFromTheGameIsSent) {
  keys::HeldKeys held;
  Bytes bytes;
  hold_pad(held, bit(RETRO_DEVICE_ID_JOYPAD_B), bytes);
  // A state in which Space is up and 1 is held.
  Session session;
  session.add_key(scan_1);
  session.add_key(scan_space);
  session.end_frame();
  session.add_key(scan_space | scan_break_bit);
  session.end_frame();
  held.game_holds(session.held());
  bytes.clear();
  hold_pad(held, bit(RETRO_DEVICE_ID_JOYPAD_B), bytes);
  EXPECT_EQ(bytes, (Bytes{scan_space, scan_1 | scan_break_bit}));
}

}  // namespace
}  // namespace vortelan::libretro
