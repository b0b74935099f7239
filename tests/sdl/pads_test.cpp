#include "host/sdl/pads.hpp"

#include <gtest/gtest.h>

namespace vortelan::realtime {
namespace {

using keys::GameKey;

TEST(Pads, ButtonsAreTheGamesKeysByTheirPlaceOnThePad) {
  struct Case {
    SDL_GameControllerButton button;
    std::optional<GameKey> key;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, GameKey::space},
      {SDL_CONTROLLER_BUTTON_X, GameKey::one},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GameKey::one},
      {SDL_CONTROLLER_BUTTON_Y, GameKey::two},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GameKey::two},
      {SDL_CONTROLLER_BUTTON_B, GameKey::escape},
      {SDL_CONTROLLER_BUTTON_BACK, GameKey::escape},
      {SDL_CONTROLLER_BUTTON_START, std::nullopt},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pad_button_key(c.button), c.key) << c.button;
}

}  // namespace
}  // namespace vortelan::realtime
