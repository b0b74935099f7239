#include "host/keys/game_keys.hpp"

#include <gtest/gtest.h>

#include "support/test_pc.hpp"

namespace vortelan::keys {
namespace {

// The table's codes are the ones the game's own decoder knows, each for its own flag.
TEST(GameKeys, EachKeysMakeAndBreakCodesMoveItsFlagInTheGamesDecoder) {
  testing::TestPc pc;
  pc.start_up();
  const KeyFlag* flags[game_key_count] = {&key_state.space_down, &key_state.escape_down,
                                          &key_state.key1_down, &key_state.key2_down};
  for (const GameKeyNames& names : game_keys) {
    const KeyFlag& flag = *flags[index_of(names.key)];
    apply_scan_code(make_code(names.key));
    EXPECT_EQ(flag, 1) << names.script;
    apply_scan_code(break_code(names.key));
    EXPECT_EQ(flag, 0) << names.script;
  }
}

TEST(GameKeys, KeysAreFoundByTheirCodesAndScriptNamesAndNothingElse) {
  for (const GameKeyNames& names : game_keys) {
    EXPECT_EQ(key_of_make_code(names.make), names.key) << names.script;
    EXPECT_EQ(key_of_make_code(break_code(names.key)), std::nullopt) << names.script;
    EXPECT_EQ(key_of_scan_code(names.make), names.key) << names.script;
    EXPECT_EQ(key_of_scan_code(break_code(names.key)), names.key) << names.script;
    EXPECT_EQ(key_named(names.script), names.key);
  }
  // The keypad's 1 and 2, Enter, and bytes that share only some bits with a key's code.
  for (const std::uint8_t other : {0x4F, 0x50, 0x1C, 0x00, 0x80, 0x79, 0x04, 0xFF}) {
    EXPECT_EQ(key_of_scan_code(other), std::nullopt) << int{other};
    EXPECT_EQ(key_of_make_code(other), std::nullopt) << int{other};
  }
  for (const std::string_view other : {"Space", "escape", "ESC", "", "3", "space "}) {
    EXPECT_EQ(key_named(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace vortelan::keys
