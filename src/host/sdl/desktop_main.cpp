// The program in a window: the desktop's side of main.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/hosts.hpp"
#include "host/desktop/options.hpp"
#include "host/desktop/run_clock.hpp"
#include "host/desktop/screen_layout.hpp"
#include "host/desktop/session_recorder.hpp"
#include "host/desktop/timing_log.hpp"
#include "host/sdl/audio_output.hpp"
#include "host/sdl/desktop_pc.hpp"
#include "host/sdl/quiet_stderr.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/sdl/window_view.hpp"

namespace vortelan {

namespace {

using namespace desktop;

int scale_for(const DesktopOptions& options, Aspect aspect) {
  if (options.scale != 0) return options.scale;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return comfortable_scale(usable.w, usable.h, aspect);
}

int no_display(const std::string& why) {
  std::fprintf(stderr,
               "vortelan: no display to open a window on (%s).\n"
               "To run without a window, give a script: vortelan --headless SCRIPT\n",
               why.c_str());
  return 1;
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

int play(const DesktopOptions& options, StopSignals& signals, SessionRecorder* recorder,
         TimingLog& log) {
  const Aspect aspect = options.square_pixels ? Aspect::square : Aspect::four_by_three;
  const int scale = scale_for(options, aspect);
  SDL_Window* window = SDL_CreateWindow(
      "VORTELAN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width(scale),
      picture_height(scale, aspect),
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) {
    return no_display(std::string("cannot create a window: ") + SDL_GetError());
  }
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  WindowView view(window, aspect);
  // The screen of a PC just switched on: black, until the game sets its mode.
  view.show(nullptr, false);
  log.note("first-frame");

  RunClock clock;
  AudioOutput audio(options.speaker_filter, static_cast<float>(options.volume) / 100.0f, clock,
                    std::cerr);
  DesktopPc pc(clock, view, audio, signals, log, DesktopPcSettings{true, "."});
  pc.record_to(recorder);
  clock.start();
  audio.start();
  const model::RunResult result = pc.run();
  audio.close();

  int status = result.exited ? result.code : 0;
  if (recorder != nullptr) {
    std::string error;
    if (!recorder->finish(pc.time_ns(), error)) {
      std::fprintf(stderr, "vortelan: %s\n", error.c_str());
      status = 1;
    }
  }
  SDL_DestroyWindow(window);
  return status;
}

}  // namespace

int desktop_main(int argc, char** argv) {
  TimingLog log(std::getenv("VORTELAN_TIMING_LOG"));
  log.note("start");
  std::string error;
  const DesktopOptions options = parse_options(argc, argv, error);
  if (!error.empty()) {
    std::fprintf(stderr, "vortelan: %s\nTry 'vortelan --help' for more information.\n",
                 error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }

  auto signals = std::make_unique<StopSignals>();
  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record_path.empty()) {
    recorder = SessionRecorder::create(options.record_path, error);
    if (!recorder) {
      std::fprintf(stderr, "vortelan: %s\n", error.c_str());
      return 1;
    }
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own surface, sent to the server as it is (shared memory on X): the few rows
  // that change are cheap to send, where going through OpenGL would cost a context at the
  // start, and on a software renderer a core's worth of threads for each picture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Vortelan");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vortelan");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "PC speaker");
  if (std::string why; !start_video(why)) return no_display(why);
  signals->event_queue_running();
  const int status = play(options, *signals, recorder.get(), log);
  // No signal may reach SDL once it is gone.
  signals.reset();
  SDL_Quit();
  return status;
}

}  // namespace vortelan
