#include "host/sdl/system.hpp"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/files/cleanup.hpp"
#include "host/realtime/options.hpp"
#include "host/sdl/audio_device.hpp"
#ifdef VORTELAN_SOUND_SERVER
#include "host/sdl/pulse_device.hpp"
#endif
#include "host/sdl/quiet_stderr.hpp"
#include "host/sdl/window.hpp"

namespace vortelan::sdl {

namespace {

std::string no_display(const std::string& why) {
  return "no display to open a window on (" + why +
         ").\nTo run without a window, give a script: vortelan --headless SCRIPT";
}

bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Starts SDL's video on a real display, or says why there is none. Without an X or Wayland
// display only the console's own graphics are worth trying; SDL would otherwise settle for
// drawing off screen, where nobody sees the game.
bool start_video(std::string& why) {
  const bool chosen = set("SDL_VIDEODRIVER");
  if (!chosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
  }
  const bool started = [] {
    const QuietStderr quiet;
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }();
  if (!started) {
    why = chosen || set("DISPLAY") || set("WAYLAND_DISPLAY")
              ? SDL_GetError()
              : "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    why = set("DISPLAY") ? std::string("cannot open the X display ") + std::getenv("DISPLAY")
          : set("WAYLAND_DISPLAY")
              ? std::string("cannot reach the Wayland display ") + std::getenv("WAYLAND_DISPLAY")
              : "only SDL's " + driver + " video driver is available";
    SDL_Quit();
    return false;
  }
  return true;
}

}  // namespace

std::string help_text() {
  return realtime::help_options_text() +
         "\n"
         "Keys: Space smokes, Esc leaves, 1 and 2 answer; Alt+Enter or F11 switches full\n"
         "screen, F12 saves a screenshot in the pictures folder, P or Pause pauses, and F1\n"
         "opens the menu: the settings, the game's keys, the best scores and how to play. On\n"
         "a game controller the bottom face button and the right trigger are Space, the left\n"
         "and top face buttons (and the d-pad's left and right) are 1 and 2, the right face\n"
         "button and Back Esc; Start pauses, Back and Start together or the guide button open\n"
         "the menu.\n"
         "\n"
         "The options but --record are remembered in $XDG_CONFIG_HOME/vortelan/settings.conf\n"
         "(~/.config/vortelan/settings.conf), with what is chosen in the menu: the command\n"
         "line wins for its run only. The best scores are kept in\n"
         "$XDG_DATA_HOME/vortelan/scores (~/.local/share/vortelan/scores).\n"
         "\n"
         "Without a window, a script of timed keys runs in virtual time:\n"
         "  vortelan --headless SCRIPT [--shots DIR] [--trace FILE] [--wav FILE]\n"
         "           [--gif FILE] [--start-tick N] [--speaker-filter on|off]\n"
         "\n"
         "See vortelan(6) for more.\n";
}

System::~System() {
  close_display();
}

void System::begin() {
  std::fputs(folders_warning_.c_str(), stderr);
  folders_warning_.clear();
  files::size_limit_is_a_write_error();
  if (!signals_) signals_ = std::make_unique<StopSignals>();
}

bool System::open_display(std::string& message) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own surface, sent to the server as it is (shared memory on X): the few rows
  // that change are cheap to send, where going through OpenGL would cost a context at the
  // start, and on a software renderer a core's worth of threads for each picture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Vortelan");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vortelan");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "PC speaker");
  std::string why;
  if (!start_video(why)) {
    message = no_display(why);
    return false;
  }
  display_open_ = true;
  if (signals_) signals_->event_queue_running();
  return true;
}

std::optional<realtime::WindowSize> System::usable_area() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return realtime::WindowSize{usable.w, usable.h};
}

std::unique_ptr<realtime::Window> System::open_window(const realtime::WindowRequest& request,
                                                      realtime::WindowEvents& events,
                                                      std::string& message) {
  std::string error;
  auto window = Window::open(request, events, signals_.get(), error);
  if (!window) message = no_display("cannot create a window: " + error);
  return window;
}

std::unique_ptr<realtime::AudioDevice> System::open_audio(std::string& warning) {
#ifdef VORTELAN_SOUND_SERVER
  // The sound server itself, unless SDL's own sound is asked for by name; without a server,
  // SDL finds what else the system has.
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  if (driver == nullptr || *driver == '\0') {
    std::string reason;
    if (auto device = PulseDevice::open(reason)) return device;
  }
#endif
  return AudioDevice::open(warning);
}

void System::close_display() {
  // No signal may reach SDL once it is gone.
  signals_.reset();
  if (display_open_) SDL_Quit();
  display_open_ = false;
}

}  // namespace vortelan::sdl
