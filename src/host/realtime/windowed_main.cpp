/*
 * Takes the program from its command line to its exit status. windowed_main reads the options and
 * settings, checks the outputs and opens the display, then hands over to play_in_window, which
 * sets up window, sound and clock, runs the game and reports back in a Played. Settings travel as
 * two copies: the stored ones, which are written back, and the run's, which the options have a say
 * in.
 */
#include "host/realtime/windowed_main.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "game/texts.hpp"
#include "host/realtime/options.hpp"
#include "host/realtime/outputs.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/realtime/stored_scores.hpp"
#include "host/realtime/stored_settings.hpp"
#include "host/realtime/window_size.hpp"
#include "host/realtime/windowed_pc.hpp"

namespace vortelan::realtime {

namespace {

// The flush brings out a write error that buffering would hide, such as a full disk behind a
// redirect, so that it reaches the exit status.
int print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

Played play_in_window(System& system, const Settings& stored, const Settings& run,
                      SessionRecorder* recorder, TimingLog& log, Keeping keeping) {
  Played played;
  // Set before anything can fail, so that a window that does not open hands back the stored
  // settings unchanged.
  played.keep = stored;
  const Aspect aspect = run.square_pixels ? Aspect::square : Aspect::four_by_three;
  WindowRequest request;
  request.size = start_window_size(run, aspect, system.usable_area(), std::cerr);
  // Smaller, the letters would lose strokes.
  request.minimum = {picture_width(1), picture_height(1, aspect)};
  request.style = {aspect, run.scaling, run.scanlines};
  request.fullscreen = run.fullscreen;

  RunClock clock(system.monotonic_clock());
  WindowedPc pc(clock, system.files(), log, stored, run, std::move(keeping));
  std::string message;
  if (!pc.open_window(system, request, message)) {
    std::fprintf(stderr, "vortelan: %s\n", message.c_str());
    played.status = 1;
    return played;
  }
  pc.open_sound(system, std::cerr);
  pc.record_to(recorder);
  // Started once window, sound and recorder are in place, and before start_sound, because a
  // SpeakerSound gives only zeros until its clock runs.
  clock.start();
  pc.start_sound();
  const model::RunResult result = pc.run();
  pc.close_sound();

  played.exited = result.exited;
  // Only the game's own exit passes on a code; a run ended in another way counts as success.
  played.status = result.exited ? result.code : 0;
  if (recorder != nullptr) {
    std::string error;
    if (!recorder->finish(pc.time_ns(), error)) {
      std::fprintf(stderr, "vortelan: %s\n", error.c_str());
      // A recording that could not be finished overrides whatever code the game gave.
      played.status = 1;
    }
  }
  const std::optional<WindowSize> windowed = pc.window().windowed_size();
  // A size equal to the one asked for is passed as nothing: a window opened at 640x400 and still
  // so at the end leaves the stored scale alone.
  played.keep = settings_to_keep(pc.kept(), run, pc.window().fullscreen(),
                                 windowed && *windowed != request.size ? windowed : std::nullopt);
  return played;
}

int windowed_main(int argc, const char* const* argv, System& system) {
  TimingLog log(std::getenv("VORTELAN_TIMING_LOG"));
  log.note("start");
  std::string error;
  const WindowedOptions options = parse_options(argc, argv, error);
  if (!error.empty()) {
    std::fprintf(stderr, "vortelan: %s\nTry 'vortelan --help' for more information.\n",
                 error.c_str());
    return 2;
  }
  if (options.help) return print(system.help_text());
  if (options.version) return print(version_text());

  StoredSettings stored = load_settings(system.files(), std::cerr);
  const Settings run = settings_for_run(stored.settings, options);
  select_language(run.language);
  // As a wrong command line: nothing is touched, and no output is written over another.
  if (const std::string clash =
          output_clash(system.files(), run_outputs(system.files(), options.record_path));
      !clash.empty()) {
    std::fprintf(stderr, "vortelan: %s\n", clash.c_str());
    return 2;
  }

  system.begin();
  // Opened before the display, so a recording that cannot be written ends the program before a
  // window appears.
  std::unique_ptr<SessionRecorder> recorder;
  if (!options.record_path.empty()) {
    recorder = system.files().record_to_file(options.record_path, error);
    if (!recorder) {
      std::fprintf(stderr, "vortelan: %s\n", error.c_str());
      return 1;
    }
  }
  if (!system.open_display(error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
    return 1;
  }
  StoredScores scores = StoredScores::load(system.files(), std::cerr);
  Keeping keeping;
  keeping.scores = &scores;
  // A choice in the menu is kept at once, as the player's own.
  keeping.settings = [&](const Settings& kept) {
    // stored is held by reference, so each save here moves it forward and the save after the run
    // compares with what was last written. A failure is printed and the game goes on.
    std::string why;
    if (!save_settings(system.files(), stored, kept, why)) {
      std::fprintf(stderr, "vortelan: %s\n", why.c_str());
    }
  };
  const Played played =
      play_in_window(system, stored.settings, run, recorder.get(), log, std::move(keeping));
  // The window and sound belonged to play_in_window and are gone by now, as close_display
  // requires.
  system.close_display();

  // Settings that could not be kept are reported but leave the exit status as the run gave it.
  if (!save_settings(system.files(), stored, played.keep, error)) {
    std::fprintf(stderr, "vortelan: %s\n", error.c_str());
  }
  return played.status;
}

}  // namespace vortelan::realtime
