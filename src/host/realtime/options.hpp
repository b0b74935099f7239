#pragma once

#include <optional>
#include <string>

#include "game/texts.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/settings.hpp"

namespace vortelan::realtime {

// What a command line asks for. Each setting is there only if the line gave it: those win
// over the stored ones.
struct WindowedOptions {
  std::optional<int> scale;
  std::optional<bool> fullscreen;
  std::optional<bool> square_pixels;
  std::optional<int> volume;  // percent
  std::optional<model::SpeakerFilter> speaker_filter;
  std::optional<Language> language;
  std::optional<bool> pause_when_away;
  std::string record_path;  // empty: no recording
  bool help = false;
  bool version = false;
};

inline constexpr int max_scale = 16;

// The options of a command line (argv[0] is the program), or the reason it is wrong in error.
WindowedOptions parse_options(int argc, const char* const* argv, std::string& error);

// The settings for this run: the stored ones, with each that the command line gave in its
// place.
Settings settings_for_run(const Settings& stored, const WindowedOptions& options);

// The start of the help that every windowed host shares: what the program is and its options.
std::string help_options_text();
std::string version_text();

}  // namespace vortelan::realtime
