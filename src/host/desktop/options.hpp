#pragma once

#include <string>

#include "game/texts.hpp"
#include "host/desktop/settings.hpp"
#include "host/model/synth.hpp"

namespace vortelan::desktop {

struct DesktopOptions {
  int scale = 0;  // 0: the largest that fits the screen comfortably
  bool fullscreen = false;
  bool square_pixels = false;
  int volume = 30;  // percent; a PC speaker is harsh
  model::SpeakerFilter speaker_filter = model::SpeakerFilter::on;
  Language language = Language::Slovenian;
  bool pause_when_away = true;
  std::string record_path;  // empty: no recording
  bool help = false;
  bool version = false;

  // Which of the settings the command line gave: those win over the stored ones.
  struct Given {
    bool scale = false;
    bool fullscreen = false;
    bool square_pixels = false;
    bool volume = false;
    bool speaker_filter = false;
    bool language = false;
    bool pause_when_away = false;
  } given;
};

inline constexpr int max_scale = 16;

// The options of a command line (argv[0] is the program), or the reason it is wrong in error.
DesktopOptions parse_options(int argc, const char* const* argv, std::string& error);

// The settings for this run: the stored ones, with each that the command line gave in its
// place.
Settings settings_for_run(const Settings& stored, const DesktopOptions& options);

std::string help_text();
// The start of the help that every desktop host shares: what the program is and its options.
std::string help_options_text();
std::string version_text();

}  // namespace vortelan::desktop
