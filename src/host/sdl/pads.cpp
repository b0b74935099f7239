#include "host/sdl/pads.hpp"

#include <algorithm>

namespace vortelan::sdl {

namespace {
// The right trigger is Space past half its travel, and lets go below a quarter, so that a
// finger resting near the middle does not chatter.
constexpr Sint16 trigger_press = 16385;
constexpr Sint16 trigger_release = 8192;
// The trigger's hold, told apart from the buttons' on the same pad.
constexpr std::int32_t trigger_control = SDL_CONTROLLER_BUTTON_MAX + 1;
}  // namespace

std::optional<realtime::GameKey> pad_button_key(SDL_GameControllerButton button) {
  using realtime::GameKey;
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return GameKey::space;
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GameKey::one;
    case SDL_CONTROLLER_BUTTON_Y:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GameKey::two;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return GameKey::escape;
    default:
      return std::nullopt;
  }
}

Pads::Pads() {
  // Pads already there when it starts come as events of their arrival.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Pads::~Pads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Pads::add(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  for (SDL_GameController* pad : open_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  }
  if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) open_.push_back(pad);
}

void Pads::remove(SDL_JoystickID id) {
  std::erase(triggers_down_, id);
  std::erase_if(open_, [id](SDL_GameController* pad) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) return false;
    SDL_GameControllerClose(pad);
    return true;
  });
}

void Pads::handle(const SDL_Event& event, realtime::WindowEvents& events) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      add(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      remove(event.cdevice.which);
      events.pad_gone(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto key = pad_button_key(static_cast<SDL_GameControllerButton>(event.cbutton.button));
      if (key) {
        events.pad(event.cbutton.which, event.cbutton.button, *key,
                   event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
      const SDL_JoystickID id = event.caxis.which;
      const bool down =
          std::find(triggers_down_.begin(), triggers_down_.end(), id) != triggers_down_.end();
      if (!down && event.caxis.value >= trigger_press) {
        triggers_down_.push_back(id);
        events.pad(id, trigger_control, realtime::GameKey::space, true);
      } else if (down && event.caxis.value < trigger_release) {
        std::erase(triggers_down_, id);
        events.pad(id, trigger_control, realtime::GameKey::space, false);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vortelan::sdl
