#include "host/sdl/pads.hpp"

#include <gtest/gtest.h>

namespace vortelan::sdl {
namespace {

TEST(Pads, ButtonsAreTheGamesKeysByTheirPlaceOnThePad) {
  struct Case {
    SDL_GameControllerButton button;
    std::optional<realtime::GameKey> key;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_A, realtime::GameKey::space},
      {SDL_CONTROLLER_BUTTON_X, realtime::GameKey::one},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, realtime::GameKey::one},
      {SDL_CONTROLLER_BUTTON_Y, realtime::GameKey::two},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, realtime::GameKey::two},
      {SDL_CONTROLLER_BUTTON_B, realtime::GameKey::escape},
      {SDL_CONTROLLER_BUTTON_BACK, realtime::GameKey::escape},
      {SDL_CONTROLLER_BUTTON_START, std::nullopt},
      {SDL_CONTROLLER_BUTTON_GUIDE, std::nullopt},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pad_button_key(c.button), c.key) << c.button;
}

}  // namespace
}  // namespace vortelan::sdl
