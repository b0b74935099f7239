#include "host/sdl/pads.hpp"

#include <algorithm>

namespace vortelan::sdl {

namespace {
// The right trigger holds its key past half its travel, and lets go below a quarter, so that a
// finger resting near the middle does not chatter.
constexpr Sint16 trigger_press = 16385;
constexpr Sint16 trigger_release = 8192;

// SDL names the face buttons as one maker's pad letters them: A at the bottom, B at the right,
// X at the left and Y at the top.
struct ButtonPlace {
  SDL_GameControllerButton button;
  keys::PadControl control;
};
// clang-format off
constexpr ButtonPlace button_places[] = {
    {SDL_CONTROLLER_BUTTON_A,          keys::PadControl::face_bottom},
    {SDL_CONTROLLER_BUTTON_B,          keys::PadControl::face_right},
    {SDL_CONTROLLER_BUTTON_X,          keys::PadControl::face_left},
    {SDL_CONTROLLER_BUTTON_Y,          keys::PadControl::face_top},
    {SDL_CONTROLLER_BUTTON_DPAD_UP,    keys::PadControl::dpad_up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN,  keys::PadControl::dpad_down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT,  keys::PadControl::dpad_left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, keys::PadControl::dpad_right},
    {SDL_CONTROLLER_BUTTON_BACK,       keys::PadControl::back},
    {SDL_CONTROLLER_BUTTON_START,      keys::PadControl::start},
    {SDL_CONTROLLER_BUTTON_GUIDE,      keys::PadControl::guide},
};
// clang-format on

}  // namespace

std::optional<keys::PadControl> pad_control_of(SDL_GameControllerButton button) {
  for (const ButtonPlace& place : button_places) {
    if (place.button == button) return place.control;
  }
  return std::nullopt;
}

Pads::Pads() {
  // Pads already there when it starts come as events of their arrival.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Pads::~Pads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::optional<SDL_JoystickID> Pads::add(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  for (SDL_GameController* pad : open_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return std::nullopt;
  }
  SDL_GameController* pad = SDL_GameControllerOpen(device_index);
  if (pad == nullptr) return std::nullopt;
  open_.push_back(pad);
  return id;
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
      if (const auto id = add(event.cdevice.which)) events.pad_added(*id);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      remove(event.cdevice.which);
      events.pad_gone(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto control =
          pad_control_of(static_cast<SDL_GameControllerButton>(event.cbutton.button));
      if (control) {
        events.pad(event.cbutton.which, *control, event.type == SDL_CONTROLLERBUTTONDOWN);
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
        events.pad(id, keys::PadControl::right_trigger, true);
      } else if (down && event.caxis.value < trigger_release) {
        std::erase(triggers_down_, id);
        events.pad(id, keys::PadControl::right_trigger, false);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vortelan::sdl
