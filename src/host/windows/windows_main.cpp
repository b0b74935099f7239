// The program in a window of Windows.
#include <windows.h>
// After windows.h, which they need.
#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/texts.hpp"
#include "host/realtime/options.hpp"
#include "host/realtime/recording_file.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/realtime/session_recorder.hpp"
#include "host/realtime/window_size.hpp"
#include "host/windows/game_window.hpp"
#include "host/windows/settings_store.hpp"
#include "host/windows/text.hpp"
#include "host/windows/wave_output.hpp"
#include "host/windows/windows_pc.hpp"

namespace {

using namespace vortelan;
using namespace vortelan::realtime;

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

// The screen's area that the task bar leaves to windows, when the system gives it.
std::optional<WindowSize> work_area() {
  RECT area{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) == 0) return std::nullopt;
  return WindowSize{static_cast<int>(area.right - area.left),
                    static_cast<int>(area.bottom - area.top)};
}

// Plays the run; keep is then what to store of the settings.
int play(const Settings& stored, const Settings& run, SessionRecorder* recorder, Settings& keep) {
  const Aspect aspect = run.square_pixels ? Aspect::square : Aspect::four_by_three;
  const WindowSize size = start_window_size(run, aspect, work_area(), std::cerr);
  windows::GameWindow window;
  RunClock clock;
  windows::WaveOutput audio(run.speaker_filter, static_cast<float>(run.volume) / 100.0f, clock,
                            std::cerr);
  windows::WindowsPc pc(clock, window, audio, run.pause_when_away);
  pc.record_to(recorder);
  std::string error;
  if (!window.open(L"VORTELAN", size.width, size.height, aspect, run.fullscreen, pc, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return 1;
  }
  // The screen of a PC just switched on: black, until the game sets its mode.
  window.show(picture::IndexedScreen{});

  clock.start();
  audio.start();
  const model::RunResult result = pc.run();
  audio.close();

  int status = result.exited ? result.code : 0;
  if (recorder != nullptr && !recorder->finish(pc.time_ns(), error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    status = 1;
  }
  const SIZE windowed = window.windowed_size();
  const WindowSize now{static_cast<int>(windowed.cx), static_cast<int>(windowed.cy)};
  keep = settings_to_keep(stored, run, window.fullscreen(),
                          now != size ? std::optional(now) : std::nullopt);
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
  Settings keep = stored.settings;
  const int status = play(stored.settings, run, recorder.get(), keep);
  timeEndPeriod(1);

  if (!windows::save_settings(stored, keep, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
  }
  return status;
}
