#pragma once

#include <string>

#include "host/model/synth.hpp"

namespace vortelan::desktop {

struct DesktopOptions {
  int scale = 0;  // 0: the largest that fits the screen comfortably
  bool fullscreen = false;
  bool square_pixels = false;
  int volume = 30;  // percent; a PC speaker is harsh
  model::SpeakerFilter speaker_filter = model::SpeakerFilter::on;
  std::string record_path;  // empty: no recording
  bool help = false;
  bool version = false;
};

inline constexpr int max_scale = 16;

// The options of a command line (argv[0] is the program), or the reason it is wrong in error.
DesktopOptions parse_options(int argc, const char* const* argv, std::string& error);

std::string help_text();
std::string version_text();

}  // namespace vortelan::desktop
