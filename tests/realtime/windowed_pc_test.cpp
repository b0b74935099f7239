// The player's side of a windowed host, decided once for every system: what reaches the game,
// when it stands still, what the window's own keys do, and what the title says. The game runs
// whole on a fake system's clock, from its sound question on; what reached it is read from the
// recording of the session.
#include "host/realtime/windowed_pc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "host/model/tick_clock.hpp"
#include "host/realtime/windowed_main.hpp"
#include "realtime/fake_system.hpp"

namespace vortelan::realtime {
namespace {

using testing::FakeSystem;
using testing::keys_in;
using Lines = std::vector<std::string>;

constexpr KeyPlace space{0x39, false};
constexpr KeyPlace two{0x03, false};
constexpr KeyPlace enter{0x1C, false};
constexpr KeyPlace keypad_enter{0x1C, true};
constexpr KeyPlace keypad_two{0x50, false};
constexpr KeyPlace f11{0x57, false};
constexpr KeyPlace f12{0x58, false};

// Plays until the window closes, with the settings' defaults but pause_when_away; the
// recording of it is in system.memory().recording.
Played play(FakeSystem& system, bool pause_when_away = true) {
  Settings run;
  run.pause_when_away = pause_when_away;
  return testing::play_recorded(system, run);
}

struct Away {
  const char* how;
  bool pause_when_away;
  Lines keys;
  Lines titles;
  Lines audio;
};

void PrintTo(const Away& away, std::ostream* out) {
  *out << away.how << (away.pause_when_away ? ", paused" : ", playing on");
}

class AwayFromTheWindow : public ::testing::TestWithParam<Away> {};

// Space held as the window goes is let go for the game at that moment, so that it banks the
// puff, whatever the setting; with the pause, the game's clock then stands until the return
// (the 2 pressed after it comes 5 s early on the game's clock), silent, and the title says so.
TEST_P(AwayFromTheWindow, LetsGoOfTheKeysAsTheGameStopsAndStandsUntilTheReturn) {
  const Away& away = GetParam();
  FakeSystem system;
  const bool minimise = std::string(away.how) == "minimised";
  system.key(300, space, 2'700);  // let go while away: nothing more for the game
  system.at(
      500, [&](WindowEvents& e) { minimise ? e.minimised_changed(true) : e.focus_changed(false); });
  system.at(5'500, [&](WindowEvents& e) {
    minimise ? e.minimised_changed(false) : e.focus_changed(true);
  });
  system.key(5'600, two, 100);
  system.close_at(6'000);
  const Played played = play(system, away.pause_when_away);
  EXPECT_FALSE(played.exited);
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(keys_in(system.memory().recording), away.keys);
  EXPECT_EQ(system.titles, away.titles);
  EXPECT_EQ(system.audio.calls, away.audio);
}

// A sound device that takes in what its server sent only as the game's thread looks after it
// is looked after at least once a tick while the game plays, whether it waits or sounds.
TEST(WindowedPc, LooksAfterItsSoundDeviceEveryTick) {
  FakeSystem system;
  system.key(600, two, 100);        // a normal game: its jingle
  system.key(4'000, space, 1'500);  // a puff
  system.close_at(7'000);
  play(system);
  const std::vector<std::int64_t>& times = system.audio.looked_after;
  ASSERT_FALSE(times.empty());
  const auto tick = static_cast<std::int64_t>(model::tick_time_ns(1));
  std::int64_t longest = times.front();
  for (std::size_t i = 1; i < times.size(); ++i)
    longest = std::max(longest, times[i] - times[i - 1]);
  EXPECT_LE(longest, tick + 1) << times.size() << " times in 7 s";  // ticks fall on whole ns
  EXPECT_GE(times.back(), 6'900'000'000);
}

INSTANTIATE_TEST_SUITE_P(
    FocusOrMinimised, AwayFromTheWindow,
    ::testing::Values(
        Away{"unfocused",
             true,
             {"300.000 down space", "500.000 up space", "600.000 down 2", "700.000 up 2"},
             {"500.000 VORTELAN (paused)", "5500.000 VORTELAN"},
             {"start 0.000", "pause 500.000", "resume 5500.000", "close 6000.000"}},
        Away{"minimised",
             true,
             {"300.000 down space", "500.000 up space", "600.000 down 2", "700.000 up 2"},
             {"500.000 VORTELAN (paused)", "5500.000 VORTELAN"},
             {"start 0.000", "pause 500.000", "resume 5500.000", "close 6000.000"}},
        Away{"unfocused",
             false,
             {"300.000 down space", "500.000 up space", "5600.000 down 2", "5700.000 up 2"},
             {},
             {"start 0.000", "close 6000.000"}},
        Away{"minimised",
             false,
             {"300.000 down space", "500.000 up space", "5600.000 down 2", "5700.000 up 2"},
             {},
             {"start 0.000", "close 6000.000"}}),
    [](const auto& info) {
      return std::string(info.param.how) + (info.param.pause_when_away ? "Paused" : "PlayingOn");
    });

// The system's loop that moves the window holds the game whatever the setting; the reasons to
// stand add up, and the game goes on only once none is left.
TEST(WindowedPc, StandsWhileTheWindowIsMovedAndUntilEveryReasonHasGone) {
  FakeSystem system;
  system.key(300, space, 700);
  system.at(500, [](WindowEvents& e) { e.moving_changed(true); });
  system.at(2'500, [](WindowEvents& e) { e.moving_changed(false); });
  system.key(2'600, two, 100);
  system.at(3'000, [](WindowEvents& e) { e.focus_changed(false); });
  system.at(3'500, [](WindowEvents& e) { e.moving_changed(true); });
  system.at(4'000, [](WindowEvents& e) { e.focus_changed(true); });
  system.at(4'500, [](WindowEvents& e) { e.moving_changed(false); });
  system.key(4'600, two, 100);
  system.close_at(5'000);
  play(system, true);
  EXPECT_EQ(keys_in(system.memory().recording),
            (Lines{"300.000 down space", "500.000 up space", "600.000 down 2", "700.000 up 2",
                   "1100.000 down 2", "1200.000 up 2"}));
  EXPECT_EQ(system.titles, (Lines{"500.000 VORTELAN (paused)", "2500.000 VORTELAN",
                                  "3000.000 VORTELAN (paused)", "4500.000 VORTELAN"}));
}

TEST(WindowedPc, KeysPressedWhileTheGameStandsNeverReachIt) {
  FakeSystem system;
  system.at(500, [](WindowEvents& e) { e.minimised_changed(true); });
  system.at(1'000, [](WindowEvents& e) { e.key({space, true, false, false}); });
  system.at(1'100, [](WindowEvents& e) { e.pad(4, keys::PadControl::face_left, true); });
  system.at(2'000, [](WindowEvents& e) { e.minimised_changed(false); });
  system.at(2'100, [](WindowEvents& e) { e.key({space, false, false, false}); });
  system.at(2'150, [](WindowEvents& e) { e.pad(4, keys::PadControl::face_left, false); });
  system.key(2'200, two, 100);
  system.close_at(3'000);
  play(system);
  EXPECT_EQ(keys_in(system.memory().recording), (Lines{"700.000 down 2", "800.000 up 2"}));
}

TEST(WindowedPc, APadAndTheKeyboardHoldAKeyTogetherAndAPadThatGoesLetsGo) {
  FakeSystem system;
  system.at(300, [](WindowEvents& e) { e.pad(4, keys::PadControl::face_bottom, true); });
  system.key(400, space, 100);
  system.at(700, [](WindowEvents& e) { e.pad_gone(4); });
  system.at(800, [](WindowEvents& e) { e.pad(4, keys::PadControl::face_bottom, false); });
  system.close_at(1'000);
  play(system);
  EXPECT_EQ(keys_in(system.memory().recording), (Lines{"300.000 down space", "700.000 up space"}));
}

// A busy machine can hand over a tap's press and release together. The game reads its keys
// at its polls, so a byte that undoes one given with it waits for the next poll; bytes that
// undo nothing, a press of another key or a repeat, still go together.
KeyEvent press(KeyPlace place) {
  return {place, true, false, false};
}
KeyEvent repeat(KeyPlace place) {
  return {place, true, true, false};
}
KeyEvent release(KeyPlace place) {
  return {place, false, false, false};
}

struct Together {
  const char* name;
  std::vector<KeyEvent> events;  // at 300 ms, in one take of the window's events
  Lines keys;
};

class KeysTogether : public ::testing::TestWithParam<Together> {};

TEST_P(KeysTogether, ReachTheGameAtTwoPollsOnlyWhenOneUndoesTheOther) {
  const Together& together = GetParam();
  FakeSystem system;
  system.at(300, [&](WindowEvents& e) {
    for (const KeyEvent& event : together.events) e.key(event);
  });
  system.at(1'000, [](WindowEvents& e) {
    e.key(release(space));
    e.key(release(two));
  });
  system.close_at(1'500);
  play(system);
  EXPECT_EQ(keys_in(system.memory().recording), together.keys);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowedPc, KeysTogether, ::testing::Values(
    Together{"Tap",
             {press(space), release(space)},
             {"300.000 down space", "300.001 up space"}},
    Together{"TapsThenAHold",
             {press(two), release(two), press(space), release(space), press(space)},
             {"300.000 down 2", "300.001 up 2", "300.001 down space", "300.002 up space",
              "300.003 down space", "1000.000 up space"}},
    Together{"TwoKeysAndARepeat",
             {press(space), press(two), repeat(space)},
             {"300.000 down space", "300.000 down 2", "300.000 down space",
              "1000.000 up space", "1000.000 up 2"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// F11 and Alt+Enter switch full screen, once a press; F12 takes a screenshot; none of them, and
// no key the game does not read, reaches the game.
TEST(WindowedPc, TheWindowsOwnKeysActOnTheWindowAndNeverReachTheGame) {
  FakeSystem system;
  system.key(300, f11, 50);
  system.at(320, [](WindowEvents& e) { e.key({f11, true, true, false}); });  // its repeat
  system.key(600, enter, 50, true);
  system.key(900, keypad_enter, 50, true);
  system.key(1'200, enter, 50);
  system.key(1'300, keypad_two, 50);
  system.key(1'400, KeyPlace{0x39, true}, 50);
  system.close_at(2'000);
  play(system);
  EXPECT_EQ(system.fullscreen_toggles, 3);
  EXPECT_TRUE(system.fullscreen);
  EXPECT_EQ(keys_in(system.memory().recording), Lines{});
}

// F12 saves the game's own screen in the pictures folder under the local time, numbered within
// one second, says where, and says so in the title for two seconds from the last one; the
// recording takes it at the moment the game stood at, for its replay.
TEST(WindowedPc, AScreenshotIsTheGamesScreenNamedAfterTheTimeAndNoticedInTheTitle) {
  FakeSystem system;
  system.key(1'000, f12, 50);
  system.key(1'500, f12, 50);
  system.close_at(4'000);
  ::testing::internal::CaptureStdout();
  play(system);
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(said,
            "vortelan: screenshot saved in shots/vortelan-20270102-030405.png\n"
            "vortelan: screenshot saved in shots/vortelan-20270102-030405-2.png\n");
  const auto& pictures = system.memory().pictures;
  ASSERT_EQ(pictures.size(), 2u);
  for (const auto& [path, picture] : pictures) {
    EXPECT_EQ(picture, system.shown) << path;
    EXPECT_GT(std::count(picture.begin(), picture.end(), 3), 100) << "the question's letters";
  }
  EXPECT_EQ(system.titles, (Lines{"1000.000 VORTELAN: screenshot saved", "3500.000 VORTELAN"}));
  const std::string& recording = system.memory().recording;
  EXPECT_NE(recording.find(" shot vortelan-20270102-030405\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find(" shot vortelan-20270102-030405-2\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("--shots"), std::string::npos) << recording;
}

TEST(WindowedPc, AScreenshotThatCannotBeSavedSaysWhyAndThePlayGoesOn) {
  FakeSystem system;
  system.memory().screenshots = "";
  system.key(1'000, f12, 50);
  system.key(1'200, two, 50);
  system.close_at(2'000);
  ::testing::internal::CaptureStderr();
  play(system);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vortelan: no pictures folder here\n");
  EXPECT_TRUE(system.memory().pictures.empty());
  EXPECT_EQ(system.titles, Lines{});
  EXPECT_EQ(keys_in(system.memory().recording), (Lines{"1200.000 down 2", "1250.000 up 2"}));
}

}  // namespace
}  // namespace vortelan::realtime
