// The program in a window: the desktop's side of main.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/hosts.hpp"
#include "game/texts.hpp"
#include "host/desktop/options.hpp"
#include "host/desktop/recording_file.hpp"
#include "host/desktop/run_clock.hpp"
#include "host/desktop/screen_layout.hpp"
#include "host/desktop/session_recorder.hpp"
#include "host/desktop/timing_log.hpp"
#include "host/desktop/window_icon.hpp"
#include "host/sdl/audio_output.hpp"
#include "host/sdl/desktop_pc.hpp"
#include "host/sdl/quiet_stderr.hpp"
#include "host/sdl/settings_file.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/sdl/window_view.hpp"
#include "host/sdl/xdg_folders.hpp"

namespace vortelan {

namespace {

using namespace desktop;

struct WindowSize {
  int width;
  int height;
};

// The window's size for the run: the scale asked for, lowered to the largest that fits the
// screen; else the size the player left it at, within the screen; else the largest scale that
// fits comfortably.
WindowSize window_size_for(const Settings& settings, Aspect aspect) {
  SDL_Rect usable{};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  const int least_width = picture_width(1), least_height = picture_height(1, aspect);
  if (settings.scale != 0) {
    int scale = settings.scale;
    if (known) {
      const int fitting = largest_fitting_scale(usable.w, usable.h, aspect);
      if (fitting < scale) {
        std::fprintf(stderr,
                     "vortelan: a scale of %d does not fit the screen (%dx%d usable); "
                     "the window is at scale %d\n",
                     scale, usable.w, usable.h, fitting);
        scale = fitting;
      }
    }
    return {picture_width(scale), picture_height(scale, aspect)};
  }
  if (settings.window_width != 0) {
    WindowSize size{std::max(settings.window_width, least_width),
                    std::max(settings.window_height, least_height)};
    if (known) {
      size.width = std::clamp(size.width, least_width, std::max(least_width, usable.w));
      size.height = std::clamp(size.height, least_height, std::max(least_height, usable.h));
    }
    return size;
  }
  const int scale = known ? comfortable_scale(usable.w, usable.h, aspect) : 2;
  return {picture_width(scale), picture_height(scale, aspect)};
}

void set_icon(SDL_Window* window) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(window_icon_rgba), window_icon_size, window_icon_size, 32,
      window_icon_size * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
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

// What the player changed in the window while playing.
struct Changes {
  bool fullscreen = false;
  bool resized = false;
  int width = 0;
  int height = 0;
};

int play(const Settings& run, const Environment& environment, StopSignals& signals,
         SessionRecorder* recorder, TimingLog& log, Changes& changes) {
  const Aspect aspect = run.square_pixels ? Aspect::square : Aspect::four_by_three;
  const WindowSize size = window_size_for(run, aspect);
  SDL_Window* window = SDL_CreateWindow(
      "VORTELAN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
      SDL_WINDOW_RESIZABLE | (run.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window == nullptr) {
    return no_display(std::string("cannot create a window: ") + SDL_GetError());
  }
  // Smaller, the letters would lose strokes.
  SDL_SetWindowMinimumSize(window, picture_width(1), picture_height(1, aspect));
  set_icon(window);
  if (run.fullscreen) SDL_ShowCursor(SDL_DISABLE);

  WindowView view(window, aspect);
  // The screen of a PC just switched on: black, until the game sets its mode.
  view.show(nullptr, false);
  log.note("first-frame");

  RunClock clock;
  AudioOutput audio(run.speaker_filter, static_cast<float>(run.volume) / 100.0f, clock, std::cerr);
  DesktopPc pc(clock, view, audio, signals, log,
               DesktopPcSettings{run.pause_when_away, screenshots_folder(environment)});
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
  changes.fullscreen = view.fullscreen() != run.fullscreen;
  if (!view.fullscreen()) {
    SDL_GetWindowSize(window, &changes.width, &changes.height);
    changes.resized = changes.width != size.width || changes.height != size.height;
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
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }
  if (options.version) {
    std::fputs(version_text().c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  }

  const Environment environment = environment_now();
  const StoredSettings stored = load_settings(settings_folder(environment), std::cerr);
  const Settings run = settings_for_run(stored.settings, options);
  select_language(run.language);

  auto signals = std::make_unique<StopSignals>();
  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record_path.empty()) {
    recorder = record_to_file(options.record_path, error);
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
  Changes changes;
  const int status = play(run, environment, *signals, recorder.get(), log, changes);
  // No signal may reach SDL once it is gone.
  signals.reset();
  SDL_Quit();

  // What the player changed while playing is kept; what the command line gave is not.
  Settings keep = stored.settings;
  if (changes.fullscreen) keep.fullscreen = !run.fullscreen;
  if (changes.resized) {
    keep.scale = 0;
    keep.window_width = std::max(changes.width, min_window_width);
    keep.window_height = std::max(changes.height, min_window_height);
  }
  if (!save_settings(stored, keep, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
  }
  return status;
}

}  // namespace vortelan
