#include "machine/keyboard.hpp"

#include <gtest/gtest.h>

#include <array>

#include "support/test_pc.hpp"

namespace vortelan {
namespace {

using testing::TestPc;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { pc.start_up(); }

  // The four flags as (space, escape, 1, 2).
  std::array<int, 4> flags() {
    return {key_state.space_down, key_state.escape_down, key_state.key1_down, key_state.key2_down};
  }

  TestPc pc;
};

TEST_F(KeyboardTest, EveryByteChangesAtMostItsOwnFlag) {
  // From all flags up and from all flags held, every byte of the 256 either sets or clears
  // the flag of its key or leaves all four as they were.
  for (int start : {0, 1}) {
    for (int code = 0; code < 256; ++code) {
      const std::uint8_t down[] = {0x39, 0x01, 0x02, 0x03};
      for (std::uint8_t d : down) apply_scan_code(start ? d : static_cast<std::uint8_t>(d | 0x80));
      std::array<int, 4> expected = {start, start, start, start};
      const int key = code & 0x7F;
      const int pressed = code < 0x80 ? 1 : 0;
      for (int i = 0; i < 4; ++i) {
        if (key == down[i]) expected[i] = pressed;
      }
      apply_scan_code(static_cast<std::uint8_t>(code));
      EXPECT_EQ(flags(), expected) << "byte " << code << " from flags at " << start;
    }
  }
}

TEST_F(KeyboardTest, MakeBreakRepeatAndIndependentKeys) {
  apply_scan_code(0xB9);  // a break with no make before it
  EXPECT_EQ(flags(), (std::array<int, 4>{0, 0, 0, 0}));
  apply_scan_code(0x39);
  apply_scan_code(0x39);  // typematic repeat
  apply_scan_code(0x01);
  EXPECT_EQ(flags(), (std::array<int, 4>{1, 1, 0, 0}));
  apply_scan_code(0xB9);
  EXPECT_EQ(flags(), (std::array<int, 4>{0, 1, 0, 0}));
}

TEST_F(KeyboardTest, PrefixedKeysAndControllerRepliesChangeNothing) {
  apply_scan_code(0x39);
  // Keypad 1 and 2 (0x4F, 0x50), right Ctrl, cursor keys, Pause's E1 sequence, replies.
  for (std::uint8_t byte : {0x4F, 0xCF, 0x50, 0xD0, 0xE0, 0x1D, 0xE0, 0x48, 0xE0, 0xC8, 0xE1,
                            0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0xFA, 0xFE, 0x00, 0x80, 0x2A, 0xAA}) {
    apply_scan_code(byte);
  }
  EXPECT_EQ(flags(), (std::array<int, 4>{1, 0, 0, 0}));
  // After a prefix, the next byte is decoded on its own.
  apply_scan_code(0xE0);
  apply_scan_code(0x01);
  EXPECT_EQ(key_state.escape_down, 1);
}

TEST_F(KeyboardTest, BytesReachTheFlagsOnlyWhileTheHandlerIsInstalled) {
  const FarPointer system_handler = pc.dos_get_vector(9);
  pc.key_byte_at(0, 0x39);  // held before the game takes the keyboard
  EXPECT_EQ(key_state.space_down, 0);

  install_keyboard_handler();
  EXPECT_EQ(saved_keyboard_vector, system_handler);
  EXPECT_EQ(key_state.space_down, 0);  // still held, but not seen until the next make code
  pc.key_byte_at(0, 0x39);
  EXPECT_EQ(key_state.space_down, 1);
  // The end of interrupt goes out before the byte is decoded.
  ASSERT_EQ(pc.space_at_end_of_interrupt.size(), 1u);
  EXPECT_EQ(pc.space_at_end_of_interrupt[0], 0);

  restore_keyboard_handler();
  EXPECT_EQ(pc.dos_get_vector(9), system_handler);
  pc.key_byte_at(0, 0xB9);
  EXPECT_EQ(key_state.space_down, 1);  // the system has the keyboard again
}

}  // namespace
}  // namespace vortelan
