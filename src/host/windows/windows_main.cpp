// The program in a window of Windows.
#include <windows.h>
// After windows.h, which they need.
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/texts.hpp"
#include "host/desktop/options.hpp"
#include "host/desktop/recording_file.hpp"
#include "host/desktop/run_clock.hpp"
#include "host/desktop/screen_layout.hpp"
#include "host/desktop/session_recorder.hpp"
#include "host/windows/game_window.hpp"
#include "host/windows/settings_store.hpp"
#include "host/windows/text.hpp"
#include "host/windows/wave_output.hpp"
#include "host/windows/windows_pc.hpp"

namespace {

using namespace vortelan;
using namespace vortelan::desktop;

// A program with a window has no console of its own: started from one, it writes its
// messages there; started from a terminal under Wine, it has the terminal's already.
void attach_console() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out != nullptr && out != INVALID_HANDLE_VALUE) return;
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
}

// The command line as the system holds it, in UTF-8.
std::vector<std::string> arguments() {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(windows::utf8(wide[i]));
  LocalFree(wide);
  return result;
}

// The client area for the run: the scale asked for, lowered to the largest that fits the
// screen's work area; else the size the player left it at, within the work area; else the
// largest scale that fits comfortably.
SIZE client_size_for(const Settings& settings, Aspect aspect) {
  RECT area{};
  const bool known = SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) != 0;
  const int usable_width = area.right - area.left, usable_height = area.bottom - area.top;
  const int least_width = picture_width(1), least_height = picture_height(1, aspect);
  if (settings.scale != 0) {
    int scale = settings.scale;
    if (known) {
      const int fitting = largest_fitting_scale(usable_width, usable_height, aspect);
      if (fitting < scale) {
        std::fprintf(stderr,
                     "vortelan: a scale of %d does not fit the screen (%dx%d usable); "
                     "the window is at scale %d\n",
                     scale, usable_width, usable_height, fitting);
        scale = fitting;
      }
    }
    return SIZE{picture_width(scale), picture_height(scale, aspect)};
  }
  if (settings.window_width != 0) {
    SIZE size{std::max(settings.window_width, least_width),
              std::max(settings.window_height, least_height)};
    if (known) {
      size.cx = std::clamp<LONG>(size.cx, least_width, std::max(least_width, usable_width));
      size.cy = std::clamp<LONG>(size.cy, least_height, std::max(least_height, usable_height));
    }
    return size;
  }
  const int scale = known ? comfortable_scale(usable_width, usable_height, aspect) : 2;
  return SIZE{picture_width(scale), picture_height(scale, aspect)};
}

// What the player changed in the window while playing.
struct Changes {
  bool fullscreen = false;
  bool resized = false;
  SIZE size{};
};

int play(const Settings& run, SessionRecorder* recorder, Changes& changes) {
  const Aspect aspect = run.square_pixels ? Aspect::square : Aspect::four_by_three;
  const SIZE size = client_size_for(run, aspect);
  windows::GameWindow window;
  RunClock clock;
  windows::WaveOutput audio(run.speaker_filter, static_cast<float>(run.volume) / 100.0f, clock,
                            std::cerr);
  windows::WindowsPc pc(clock, window, audio, run.pause_when_away);
  pc.record_to(recorder);
  std::string error;
  if (!window.open(L"VORTELAN", size.cx, size.cy, aspect, run.fullscreen, pc, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return 1;
  }
  // The screen of a PC just switched on: black, until the game sets its mode.
  window.show(model::ScreenImage{});

  clock.start();
  audio.start();
  const model::RunResult result = pc.run();
  audio.close();

  int status = result.exited ? result.code : 0;
  if (recorder != nullptr && !recorder->finish(pc.time_ns(), error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    status = 1;
  }
  changes.fullscreen = window.fullscreen() != run.fullscreen;
  changes.size = window.windowed_size();
  changes.resized = changes.size.cx != size.cx || changes.size.cy != size.cy;
  return status;
}

std::string windows_help_text() {
  return help_options_text() +
         "\n"
         "Keys: Space smokes, Esc leaves, 1 and 2 answer; Alt+Enter or F11 switches full\n"
         "screen, F12 saves a screenshot in Pictures\\Vortelan.\n"
         "\n"
         "The options but --record are remembered in %APPDATA%\\Vortelan\\settings.conf:\n"
         "the command line wins for its run only. A recording replays on the headless host\n"
         "of the program built for Linux.\n";
}

int finish_output(int status) {
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? status : 1;
}

}  // namespace

int main() {
  attach_console();
  const std::vector<std::string> line = arguments();
  std::vector<const char*> argv;
  for (const std::string& argument : line) argv.push_back(argument.c_str());
  std::string error;
  const DesktopOptions options = parse_options(static_cast<int>(argv.size()), argv.data(), error);
  if (!error.empty()) {
    std::fprintf(stderr, "vortelan: %s\nTry 'vortelan --help' for more information.\n",
                 error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(windows_help_text().c_str(), stdout);
    return finish_output(0);
  }
  if (options.version) {
    std::fputs(version_text().c_str(), stdout);
    return finish_output(0);
  }
  const windows::StoredSettings stored =
      windows::load_settings(windows::settings_folder(), std::cerr);
  const Settings run = settings_for_run(stored.settings, options);
  select_language(run.language);

  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record_path.empty()) {
    recorder = record_to_file(options.record_path, error);
    if (!recorder) {
      std::fprintf(stderr, "vortelan: %s\n", error.c_str());
      return 1;
    }
  }
  // Waits end to the ms, rather than to the system's default 15.6 ms.
  timeBeginPeriod(1);
  Changes changes;
  const int status = play(run, recorder.get(), changes);
  timeEndPeriod(1);

  // What the player changed while playing is kept; what the command line gave is not.
  Settings keep = stored.settings;
  if (changes.fullscreen) keep.fullscreen = !run.fullscreen;
  if (changes.resized) {
    keep.scale = 0;
    keep.window_width = std::max<int>(changes.size.cx, min_window_width);
    keep.window_height = std::max<int>(changes.size.cy, min_window_height);
  }
  if (!windows::save_settings(stored, keep, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
  }
  return status;
}
