// The program in a window: the desktop's side of main.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/hosts.hpp"
#include "game/texts.hpp"
#include "host/realtime/options.hpp"
#include "host/realtime/recording_file.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/realtime/session_recorder.hpp"
#include "host/realtime/timing_log.hpp"
#include "host/realtime/window_icon.hpp"
#include "host/realtime/window_size.hpp"
#include "host/sdl/audio_output.hpp"
#include "host/sdl/desktop_pc.hpp"
#include "host/sdl/quiet_stderr.hpp"
#include "host/sdl/settings_file.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/sdl/window_view.hpp"
#include "host/sdl/xdg_folders.hpp"

namespace vortelan {

namespace {

using namespace realtime;

// The screen's area that a window may take, when SDL knows it.
std::optional<WindowSize> usable_area() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return WindowSize{usable.w, usable.h};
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

// Plays the run; keep is then what to store of the settings.
int play(const Settings& stored, const Settings& run, const Environment& environment,
         StopSignals& signals, SessionRecorder* recorder, TimingLog& log, Settings& keep) {
  const Aspect aspect = run.square_pixels ? Aspect::square : Aspect::four_by_three;
  const WindowSize size = start_window_size(run, aspect, usable_area(), std::cerr);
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
  std::optional<WindowSize> resized_to;
  if (!view.fullscreen()) {
    WindowSize now;
    SDL_GetWindowSize(window, &now.width, &now.height);
    if (now != size) resized_to = now;
  }
  keep = settings_to_keep(stored, run, view.fullscreen(), resized_to);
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
  Settings keep = stored.settings;
  const int status = play(stored.settings, run, environment, *signals, recorder.get(), log, keep);
  // No signal may reach SDL once it is gone.
  signals.reset();
  SDL_Quit();

  if (!save_settings(stored, keep, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
  }
  return status;
}

}  // namespace vortelan
