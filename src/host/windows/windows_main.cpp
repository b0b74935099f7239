// The program in a window of Windows.
#include <windows.h>
// After windows.h, which they need.
#include <mmsystem.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/sdl/options.hpp"
#include "host/sdl/run_clock.hpp"
#include "host/sdl/screen_layout.hpp"
#include "host/sdl/session_recorder.hpp"
#include "host/windows/game_window.hpp"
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

int scale_for(const DesktopOptions& options, Aspect aspect) {
  if (options.scale != 0) return options.scale;
  RECT usable{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &usable, 0) == 0) return 2;
  return comfortable_scale(usable.right - usable.left, usable.bottom - usable.top, aspect);
}

int play(const DesktopOptions& options, SessionRecorder* recorder) {
  const Aspect aspect = options.square_pixels ? Aspect::square : Aspect::four_by_three;
  const int scale = scale_for(options, aspect);
  windows::GameWindow window;
  RunClock clock;
  windows::WaveOutput audio(options.speaker_filter, static_cast<float>(options.volume) / 100.0f,
                            clock, std::cerr);
  windows::WindowsPc pc(clock, window, audio);
  pc.record_to(recorder);
  std::string error;
  if (!window.open(L"VORTELAN", picture_width(scale), picture_height(scale, aspect), aspect,
                   options.fullscreen, pc, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return 1;
  }
  // The screen of a PC just switched on: black, until the game sets its mode.
  window.show(nullptr, false);

  clock.start();
  audio.start();
  const model::RunResult result = pc.run();
  audio.close();

  int status = result.exited ? result.code : 0;
  if (recorder != nullptr && !recorder->finish(pc.time_ns(), error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    status = 1;
  }
  return status;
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
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }
  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record_path.empty()) {
    recorder = SessionRecorder::create(options.record_path, error);
    if (!recorder) {
      std::fprintf(stderr, "vortelan: %s\n", error.c_str());
      return 1;
    }
  }
  // Waits end to the ms, rather than to the system's default 15.6 ms.
  timeBeginPeriod(1);
  const int status = play(options, recorder.get());
  timeEndPeriod(1);
  return status;
}
