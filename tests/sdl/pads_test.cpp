/*
 * Runs a table of SDL buttons through two steps: pad_control_of turns a button into a control, and
 * keys::pad_key turns that control into a game key. A failure prints the number of its button.
 */
#include "host/sdl/pads.hpp"

#include <gtest/gtest.h>

namespace vortelan::sdl {
namespace {

using keys::GameKey;
using keys::PadControl;

// SDL's buttons by their place on the pad, and the game's keys they then hold.
TEST(Pads, ButtonsAreKnownByTheirPlaceOnThePad) {
  struct Case {
    SDL_GameControllerButton button;
    std::optional<PadControl> control;
    // Empty also for a known control that holds no key, such as start.
    std::optional<GameKey> key;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, PadControl::face_bottom, GameKey::space},
      {SDL_CONTROLLER_BUTTON_X, PadControl::face_left, GameKey::one},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::dpad_left, GameKey::one},
      {SDL_CONTROLLER_BUTTON_Y, PadControl::face_top, GameKey::two},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::dpad_right, GameKey::two},
      {SDL_CONTROLLER_BUTTON_B, PadControl::face_right, GameKey::escape},
      {SDL_CONTROLLER_BUTTON_BACK, PadControl::back, GameKey::escape},
      {SDL_CONTROLLER_BUTTON_START, PadControl::start, std::nullopt},
      {SDL_CONTROLLER_BUTTON_GUIDE, PadControl::guide, std::nullopt},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::dpad_up, std::nullopt},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto control = pad_control_of(c.button);
    EXPECT_EQ(control, c.control) << c.button;
    // pad_key is asked only when there is a control, as an empty optional must not be
    // dereferenced; the left shoulder so compares no key with no key.
    EXPECT_EQ(control ? keys::pad_key(*control) : std::nullopt, c.key) << c.button;
  }
}

}  // namespace
}  // namespace vortelan::sdl
