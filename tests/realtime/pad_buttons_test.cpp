/*
 * Checks how PadButtons turns a pad's presses and releases into meanings, by feeding it whole
 * sequences and comparing the answer to each event. Start and Back can each begin a chord, so
 * neither means anything as it goes down alone: its meaning comes at the release, or the menu
 * opens when the other joins it. That state is kept for each pad until its buttons are up or the
 * pad goes.
 */
#include "host/realtime/pad_buttons.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortelan::realtime {
namespace {

using keys::PadControl;

struct Press {
  std::int32_t pad;
  PadControl control;
  bool down;
};

// Turns meanings into words so that a failed comparison can be read; "-" stands for an event that
// means nothing.
std::string name(PadMeaning meaning) {
  switch (meaning) {
    case PadMeaning::control:
      return "control";
    case PadMeaning::pause:
      return "pause";
    case PadMeaning::menu:
      return "menu";
    case PadMeaning::back:
      return "back";
    case PadMeaning::none:
      return "-";
  }
  return "?";
}

// meanings needs one entry for each press, "-" included, as the two lists are compared whole.
// GoogleTest uses what as the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Sequence {
  const char* what;
  std::vector<Press> presses;
  std::vector<std::string> meanings;
};

class PadSequences : public ::testing::TestWithParam<Sequence> {};

TEST_P(PadSequences, MeanWhatThePlayerMeant) {
  // Each sequence gets its own PadButtons, so no held button carries over to the next.
  PadButtons buttons;
  std::vector<std::string> meanings;
  for (const Press& press : GetParam().presses) {
    meanings.push_back(name(buttons.take(press.pad, press.control, press.down)));
  }
  EXPECT_EQ(meanings, GetParam().meanings);
}

constexpr auto back = PadControl::back;
constexpr auto start = PadControl::start;

// In the long chord below, the sixth event lets go of Back with Start already up, which ends the
// chord; only then can the next press and release of Start mean pause again.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PadSequences,
    ::testing::Values(
        Sequence{
            "StartAlonePausesAsItIsLetGo", {{1, start, true}, {1, start, false}}, {"-", "pause"}},
        Sequence{"BackAloneIsEscAsItIsLetGo", {{1, back, true}, {1, back, false}}, {"-", "back"}},
        Sequence{"BackThenStartOpenTheMenuAndNothingMore",
                 {{1, back, true}, {1, start, true}, {1, back, false}, {1, start, false}},
                 {"-", "menu", "-", "-"}},
        Sequence{"StartThenBackOpenTheMenuToo",
                 {{1, start, true}, {1, back, true}, {1, start, false}, {1, back, false}},
                 {"-", "menu", "-", "-"}},
        // Until both are up, the chord holds: Start pressed again while Back stays is nothing.
        Sequence{"TheChordHoldsUntilBothAreUp",
                 {{1, back, true},
                  {1, start, true},
                  {1, start, false},
                  {1, start, true},
                  {1, start, false},
                  {1, back, false},
                  {1, start, true},
                  {1, start, false}},
                 {"-", "menu", "-", "-", "-", "-", "-", "pause"}},
        Sequence{"TwoPadsButtonsAreTheirOwn",
                 {{1, back, true}, {2, start, true}, {2, start, false}, {1, back, false}},
                 {"-", "-", "pause", "back"}},
        Sequence{"TheGuideOpensTheMenuAsItGoesDown",
                 {{1, PadControl::guide, true}, {1, PadControl::guide, false}},
                 {"menu", "-"}},
        Sequence{"OtherControlsAreThemselves",
                 {{1, PadControl::face_bottom, true},
                  {1, PadControl::face_bottom, false},
                  {1, PadControl::dpad_up, true}},
                 {"control", "control", "control"}},
        // A let-go heard without its press (the pad was held as the window opened) is nothing.
        Sequence{
            "ALetGoWithoutAPressIsNothing", {{1, start, false}, {1, back, false}}, {"-", "-"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PadButtons, APadThatGoesForgetsWhatItHeld) {
  PadButtons buttons;
  buttons.take(1, back, true);
  buttons.pad_gone(1);
  // Had Back still counted as held, this press would have completed the chord and opened the menu,
  // and the release after it would have meant nothing.
  EXPECT_EQ(buttons.take(1, start, true), PadMeaning::none);
  EXPECT_EQ(buttons.take(1, start, false), PadMeaning::pause);
}

}  // namespace
}  // namespace vortelan::realtime
