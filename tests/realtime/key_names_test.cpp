/*
 * Checks the names of keys both ways, from place to name and back, by walking through the codes
 * below 0x80, each plain and extended. The same walk finds which places the window keeps for
 * itself.
 */
#include "host/realtime/key_names.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vortelan::realtime {
namespace {

// Every place a name is given to comes back from its name, and no two places share one.
TEST(KeyNames, EachKeysNameIsItsOwnAndLeadsBackToIt) {
  // The set holds views, so the names must live in storage that outlasts the call to key_name.
  std::set<std::string_view> names;
  for (int code = 0; code < 0x80; ++code) {
    for (const bool extended : {false, true}) {
      const KeyPlace place{static_cast<std::uint8_t>(code), extended};
      const auto name = key_name(place);
      if (!name) continue;
      // insert reports false for a name already in the set, which is how two places sharing one
      // are caught.
      EXPECT_TRUE(names.insert(*name).second) << *name;
      EXPECT_EQ(key_named(*name), place) << *name;
      EXPECT_EQ(name->find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), name->npos);
    }
  }
  EXPECT_GE(names.size(), 100u) << "every key of a PC keyboard";
  EXPECT_EQ(key_named("Space"), std::nullopt) << "as the file writes them";
  EXPECT_EQ(key_name({0x7F, false}), std::nullopt);
}

TEST(KeyNames, TheMenuShowsThemInCapitals) {
  EXPECT_EQ(key_label({0x39, false}), "SPACE");
  EXPECT_EQ(key_label({0x1D, true}), "RIGHT CTRL");
  EXPECT_EQ(key_label({0x4C, false}), "KEYPAD 5");
  EXPECT_EQ(key_label({0x45, true}), "PAUSE");
  EXPECT_EQ(key_label({0x7F, true}), "?");
}

TEST(KeyNames, TheWindowsOwnKeysAreF1F11F12PAndPause) {
  std::set<std::string_view> own;
  for (int code = 0; code < 0x80; ++code) {
    for (const bool extended : {false, true}) {
      const KeyPlace place{static_cast<std::uint8_t>(code), extended};
      // A window key without a name would enter the set as "?" and make the comparison below fail.
      if (window_key(place)) own.insert(key_name(place).value_or("?"));
    }
  }
  EXPECT_EQ(own, (std::set<std::string_view>{"f1", "f11", "f12", "p", "pause"}));
}

}  // namespace
}  // namespace vortelan::realtime
