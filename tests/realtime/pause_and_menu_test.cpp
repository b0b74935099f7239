// The pause, the menu and the notices over the picture, on the fake system: the game stands
// while they are up exactly as while the window is away, they show over the picture and never
// in the game's screen, and a recording of a session with them in it replays headless to the
// same screens.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/game_state.hpp"
#include "host/headless/script.hpp"
#include "host/model/virtual_pc.hpp"
#include "host/realtime/key_names.hpp"
#include "host/realtime/windowed_main.hpp"
#include "realtime/fake_system.hpp"

namespace vortelan::realtime {
namespace {

using testing::FakeSystem;
using testing::keys_in;
using testing::play_recorded;
using testing::text_at_row;
using Lines = std::vector<std::string>;

constexpr KeyPlace space{0x39, false};
constexpr KeyPlace escape{0x01, false};
constexpr KeyPlace one{0x02, false};
constexpr KeyPlace two{0x03, false};
constexpr KeyPlace q{0x10, false};
constexpr KeyPlace up{0x48, true};
constexpr KeyPlace down{0x50, true};
constexpr KeyPlace right{0x4D, true};

// What the picture shows at a moment, row by row (the rows with anything on them), within the
// columns of the menu's box (or all 40).
struct Seen {
  std::map<int, std::string> rows;
  std::map<int, std::string> box_rows;
  std::map<int, std::string> picked_rows;  // read in black, as the picked entry is
};
void look_at(FakeSystem& system, double ms, Seen& seen) {
  system.at(ms, [&system, &seen](WindowEvents&) {
    for (int row = 0; row < 25; ++row) {
      if (std::string text = text_at_row(system.shown, row); !text.empty()) seen.rows[row] = text;
      if (std::string text = text_at_row(system.shown, row, 1, 38); !text.empty()) {
        seen.box_rows[row] = text;
      }
      if (std::string text = text_at_row(system.shown, row, 1, 38, 0);
          text.find_first_of("[?") == text.npos && !text.empty()) {
        seen.picked_rows[row] = text;
      }
    }
  });
}
// The pause's word, in the middle of the picture.
std::string pause_word(const picture::IndexedScreen& picture) {
  return text_at_row(picture, 12, 17, 6);
}

struct Pausing {
  const char* how;
  void (*press)(FakeSystem&, double ms);
};

class Pause : public ::testing::TestWithParam<Pausing> {};

// The pause stands the game as the window's going does: held keys let go as it stops (Space
// banks its puff), the clock stands (the 2 pressed after it comes 5 s early on the game's
// clock), nothing sounds, the title says so, and "PREMOR" is over the picture until the same
// key again.
TEST_P(Pause, StandsTheGameUntilTheSameKeyAgain) {
  FakeSystem system;
  system.key(300, space, 2'700);
  GetParam().press(system, 500);
  std::string word;
  system.at(3'000, [&](WindowEvents&) { word = pause_word(system.shown); });
  GetParam().press(system, 5'500);
  system.key(5'600, two, 100);
  system.close_at(6'000);
  play_recorded(system);
  EXPECT_EQ(keys_in(system.memory().recording),
            (Lines{"300.000 down space", "500.000 up space", "600.000 down 2", "700.000 up 2"}));
  EXPECT_EQ(system.titles, (Lines{"500.000 VORTELAN (paused)", "5500.000 VORTELAN"}));
  EXPECT_EQ(system.audio.calls,
            (Lines{"start 0.000", "pause 500.000", "resume 5500.000", "close 6000.000"}));
  EXPECT_EQ(word, "PREMOR");
  EXPECT_NE(pause_word(system.shown), "PREMOR") << "gone with the pause";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Pause,
    ::testing::Values(Pausing{"P", [](FakeSystem& s, double ms) { s.key(ms, key_p, 50); }},
                      Pausing{"Pause", [](FakeSystem& s, double ms) { s.key(ms, key_pause, 50); }},
                      // A pad's Start means the pause as it is let go.
                      Pausing{"Start",
                              [](FakeSystem& s, double ms) {
                                s.at(ms - 50, [](WindowEvents& e) {
                                  e.pad(3, keys::PadControl::start, true);
                                });
                                s.at(ms, [](WindowEvents& e) {
                                  e.pad(3, keys::PadControl::start, false);
                                });
                              }}),
    [](const auto& info) { return std::string(info.param.how); });

// A busy machine leaves the game behind the clock, which it catches up while it runs; while it
// stands it stands where it is, and goes on from there when it returns. The title's zoom, left
// 800 ms behind and paused at once, shows the same step all through the pause.
TEST(Pause, StandsAGameLeftBehindTheClockWhereItIs) {
  FakeSystem system;
  system.key(300, one, 100);
  system.stall(500, 800);
  system.key(500, key_p, 50);
  picture::IndexedScreen at_pause{}, in_pause{}, resumed{};
  system.at(500, [&](WindowEvents&) { at_pause = system.shown; });
  system.at(4'000, [&](WindowEvents&) { in_pause = system.shown; });
  system.key(4'100, key_p, 50);
  system.at(4'400, [&](WindowEvents&) { resumed = system.shown; });
  system.close_at(5'000);
  play_recorded(system);
  EXPECT_TRUE(in_pause == at_pause) << "the zoom went on in the pause";
  EXPECT_FALSE(resumed == at_pause) << "the zoom did not go on after it";
  EXPECT_EQ(system.titles, (Lines{"1300.000 VORTELAN (paused)", "4100.000 VORTELAN"}));
}

// F1 opens the menu over the picture and stands the game; while it is up no key reaches the
// game; Esc or F1 closes it, and Esc never reaches the game.
TEST(Menu, F1OpensItOverTheStandingGameAndEscOrF1CloseIt) {
  FakeSystem system;
  system.key(500, key_f1, 50);
  Seen seen;
  look_at(system, 800, seen);
  system.key(1'000, two, 50);
  system.key(1'500, escape, 50);
  system.key(2'000, key_f1, 50);
  system.key(3'000, key_f1, 50);
  system.key(3'100, two, 50);
  system.close_at(4'000);
  play_recorded(system);
  EXPECT_EQ(keys_in(system.memory().recording), (Lines{"1100.000 down 2", "1150.000 up 2"}));
  EXPECT_EQ(system.titles, (Lines{"500.000 VORTELAN (paused)", "1500.000 VORTELAN",
                                  "2000.000 VORTELAN (paused)", "3000.000 VORTELAN"}));
  EXPECT_EQ(seen.box_rows[4], "VORTELAN");
  EXPECT_EQ(seen.picked_rows[6], "NADALJUJ");
  EXPECT_EQ(seen.box_rows[7], "GLASNOST                      < 30 >");
  EXPECT_EQ(seen.box_rows[17], "KONČAJ");
  EXPECT_EQ(text_at_row(system.shown, 6, 1, 38), "") << "the menu is gone";
  EXPECT_FALSE(system.pointer_wanted);
}

// On a pad, Back and Start together or the guide button open and close the menu; its right
// face button goes back; Back alone is still Esc for the game, a tap of it as it is let go.
TEST(Menu, APadOpensItWithBackAndStartOrTheGuideAndBackAloneIsEsc) {
  using keys::PadControl;
  FakeSystem system;
  const auto pad = [&](double ms, PadControl control, bool is_down) {
    system.at(ms, [=](WindowEvents& e) { e.pad(2, control, is_down); });
  };
  pad(500, PadControl::back, true);
  pad(520, PadControl::start, true);
  pad(560, PadControl::back, false);
  pad(580, PadControl::start, false);
  Seen seen;
  look_at(system, 700, seen);
  pad(800, PadControl::dpad_down, true);  // to the volume
  pad(850, PadControl::dpad_down, false);
  pad(900, PadControl::dpad_right, true);  // louder
  pad(950, PadControl::dpad_right, false);
  pad(1'000, PadControl::face_right, true);  // back: the menu closes
  pad(1'050, PadControl::face_right, false);
  pad(2'000, PadControl::back, true);
  pad(2'060, PadControl::back, false);
  pad(3'000, PadControl::guide, true);
  pad(3'050, PadControl::guide, false);
  pad(3'500, PadControl::guide, true);
  system.close_at(4'000);
  play_recorded(system);
  EXPECT_EQ(seen.picked_rows[6], "NADALJUJ");
  EXPECT_EQ(system.titles, (Lines{"520.000 VORTELAN (paused)", "1000.000 VORTELAN",
                                  "3000.000 VORTELAN (paused)", "3500.000 VORTELAN"}));
  EXPECT_EQ(keys_in(system.memory().recording), (Lines{"1580.000 down esc", "1730.000 up esc"}));
}

// Asked for, any key of the keyboard plays a game's key from then on, with the game's own
// codes, so that the recording replays on the headless host as it was played.
TEST(Menu, AKeyGivenToSpacePlaysSpaceAndTheOldOneNothing) {
  FakeSystem system;
  system.key(500, key_f1, 30);
  for (int i = 0; i < 8; ++i) system.key(600 + 50 * i, down, 20);  // to the keys
  system.key(1'100, key_enter, 20);
  system.key(1'200, key_enter, 20);  // Space's entry
  system.key(1'300, q, 20);
  system.key(1'400, escape, 20);
  system.key(1'500, escape, 20);
  system.key(2'000, q, 300);
  system.key(2'500, space, 50);
  system.close_at(3'000);
  play_recorded(system);
  EXPECT_EQ(keys_in(system.memory().recording),
            (Lines{"1000.000 down space", "1300.000 up space"}));
}

TEST(Notices, AScreenshotsNoticeIsOverThePictureForTwoSecondsAndNotInTheShot) {
  FakeSystem system;
  system.key(1'000, key_f12, 50);
  Seen seen;
  look_at(system, 1'500, seen);
  Seen later;
  look_at(system, 3'100, later);
  system.close_at(3'500);
  ::testing::internal::CaptureStdout();
  play_recorded(system);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(seen.rows[23], "SLIKA ZASLONA SHRANJENA:");
  EXPECT_EQ(seen.rows[24], "vortelan-20270102-030405.png");
  EXPECT_EQ(later.rows.count(23), 0u);
  ASSERT_EQ(system.memory().pictures.size(), 1u);
  const picture::IndexedScreen& saved = system.memory().pictures.begin()->second;
  EXPECT_EQ(text_at_row(saved, 24), "") << "the game's own screen";
  EXPECT_EQ(saved, system.shown);
}

TEST(Notices, FullScreenAndAPadsComingAndGoingAreTold) {
  FakeSystem system;
  Seen full, windowed, came, went;
  system.key(500, key_f11, 50);
  look_at(system, 600, full);
  system.key(700, key_f11, 50);
  look_at(system, 800, windowed);
  system.at(900, [](WindowEvents& e) { e.pad_added(7); });
  look_at(system, 1'000, came);
  system.at(1'100, [](WindowEvents& e) { e.pad_gone(7); });
  look_at(system, 1'200, went);
  system.close_at(1'500);
  Settings english;
  english.language = Language::English;
  play_recorded(system, english);
  EXPECT_EQ(full.rows[24], "FULL SCREEN");
  EXPECT_EQ(windowed.rows[24], "IN A WINDOW");
  EXPECT_EQ(came.rows[24], "CONTROLLER CONNECTED");
  EXPECT_EQ(went.rows[24], "CONTROLLER DISCONNECTED");
}

// The menu's settings apply at once, the window's in its style; a pointer is wanted over the
// window while the menu is up, and a click on an entry selects it.
TEST(Menu, ItsChoicesApplyToTheWindowAtOnceAndThePointerSelects) {
  FakeSystem system;
  system.key(500, key_f1, 30);
  const int first_entry_y = (3 + 3) * 8 + 4;
  bool wanted_in_menu = false;
  system.at(600, [&](WindowEvents& e) {
    wanted_in_menu = system.pointer_wanted;
    e.pointer({100, first_entry_y + 4 * 8}, false);  // PICTURE
    e.pointer({100, first_entry_y + 4 * 8}, true);   // to fill
    e.pointer({100, first_entry_y + 6 * 8}, true);   // scanlines
    e.pointer({100, first_entry_y + 3 * 8}, true);   // full screen
  });
  Seen seen;
  look_at(system, 700, seen);
  system.close_at(1'000);
  play_recorded(system);
  EXPECT_TRUE(wanted_in_menu);
  EXPECT_EQ(system.style, (PictureStyle{Aspect::four_by_three, Scaling::fill, true}));
  EXPECT_TRUE(system.fullscreen);
  EXPECT_EQ(seen.picked_rows[9], "CELOTEN ZASLON                    DA");
  EXPECT_EQ(seen.rows[24], "CELOTEN ZASLON") << "the last change's notice";
}

// Shots taken in the window, among pauses, the menu and a key given to Space, are the screens
// that a headless replay of the recording takes.
class Replay final : public model::VirtualPc {
 public:
  std::map<std::string, picture::IndexedScreen> shots;

 protected:
  void take_shot(const std::string& name) override { picture::capture_screen(*this, shots[name]); }
};

TEST(Menu, ARecordingWithPausesAndTheMenuReplaysToTheSameScreens) {
  FakeSystem system;
  // Space's key moved to Q in the menu, before the game.
  system.key(100, key_f1, 30);
  for (int i = 0; i < 8; ++i) system.key(150 + 20 * i, down, 10);
  system.key(400, key_enter, 10);
  system.key(450, key_enter, 10);
  system.key(500, q, 10);
  system.key(550, escape, 10);
  system.key(600, escape, 10);
  // Sound on, the title, the normal game (after the 600 ms in the menu).
  system.key(894.627, one, 55);
  system.key(2'817.019, q, 55);
  system.key(3'366.274, one, 55);
  // A puff, paused in the middle: Q let go as the game stops.
  system.key(7'211.059, q, 5'000);
  system.key(8'000, key_p, 20);
  system.key(9'000, key_f12, 20);
  system.key(10'000, key_p, 20);
  system.key(14'000, key_f12, 20);
  // The menu in the middle of the next puff, the volume changed there.
  system.key(15'000, q, 3'000);
  system.key(16'000, key_f1, 20);
  system.key(16'100, down, 20);
  system.key(16'200, right, 20);
  system.key(16'300, key_f12, 20);
  system.key(16'400, escape, 20);
  system.key(20'000, key_f12, 20);
  system.close_at(21'000);
  ::testing::internal::CaptureStdout();
  play_recorded(system);
  ::testing::internal::GetCapturedStdout();
  const std::uint32_t score = game_state.score;
  EXPECT_GT(score, 0u) << "the puffs played with Q";

  auto script = headless::read_script(system.memory().recording);
  ASSERT_TRUE(std::holds_alternative<headless::Script>(script));
  Replay replay;
  for (const model::TimedCommand& command : std::get<headless::Script>(script).commands) {
    replay.add(command);
  }
  replay.run();
  EXPECT_EQ(game_state.score, score);
  ASSERT_EQ(replay.shots.size(), 4u);
  for (const auto& [path, picture] : system.memory().pictures) {
    const std::string name = path.substr(path.find('/') + 1, path.size() - path.find('/') - 5);
    ASSERT_EQ(replay.shots.count(name), 1u) << name;
    EXPECT_EQ(replay.shots[name], picture) << name;
  }
}

}  // namespace
}  // namespace vortelan::realtime
