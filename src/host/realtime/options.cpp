/*
 * Reads the command line and lays it over the stored settings. parse_options() walks the arguments
 * once and fills only the options given, stopping at the first mistake with its reason in error.
 * settings_for_run() then takes each given option and keeps the stored value for the rest. The
 * help and version texts are returned as strings, so printing them and exiting is left to the
 * caller.
 */
#include "host/realtime/options.hpp"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#ifndef VORTELAN_VERSION
// Has to be a string literal, because version_text() joins it to its neighbours at compile time.
#define VORTELAN_VERSION "unknown"
#endif

namespace vortelan::realtime {

// On a mistake the options read so far are returned, so the caller must look at error before using
// them. Success leaves error untouched, so it should be empty on entry. An option given twice
// takes its last value.
WindowedOptions parse_options(int argc, const char* const* argv, std::string& error) {
  WindowedOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    std::optional<std::string_view> inline_value;
    // Splits at the first '=', so "--record=a=b" gives the value "a=b". Only long options are
    // split; "-h=1" stays whole and ends as unknown.
    if (const auto equals = option.find('='); option.starts_with("--") && equals != option.npos) {
      inline_value = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    // The value of an option that takes one: after '=' or as the next argument.
    auto value = [&]() -> std::optional<std::string_view> {
      // "--scale=" counts as having a value, an empty one, and does not take the next argument.
      if (inline_value) return inline_value;
      // Moving i on keeps the loop from reading the value as an option. Whatever follows is taken,
      // even with dashes: "--record --help" records to a file named "--help".
      if (i + 1 < argc) return std::string_view(argv[++i]);
      error = "option " + std::string(option) + " needs a value";
      return std::nullopt;
    };
    // Each option whose branch calls value() has to be listed here, or its "--name=value" form
    // would be refused below.
    const bool takes_value = option == "--scale" || option == "--volume" ||
                             option == "--speaker-filter" || option == "--record" ||
                             option == "--language";
    if (inline_value && !takes_value) {
      error = "option " + std::string(option) + " takes no value";
      return options;
    }
    if (option == "--help" || option == "-h") {
      // Parsing goes on, so a mistake later in the line is still reported.
      options.help = true;
    } else if (option == "--version") {
      options.version = true;
    } else if (option == "--fullscreen") {
      options.fullscreen = true;
    } else if (option == "--square-pixels") {
      options.square_pixels = true;
    } else if (option == "--no-pause") {
      options.pause_when_away = false;
    } else if (option == "--language") {
      const auto text = value();
      // value() has already put the reason in error.
      if (!text) return options;
      Language language{};
      if (!language_from_code(text->data(), text->size(), language)) {
        error = "--language takes sl or en, not '" + std::string(*text) + "'";
        return options;
      }
      options.language = language;
    } else if (option == "--scale") {
      const auto text = value();
      if (!text) return options;
      const auto scale = whole_number(*text, 1, max_scale);
      if (!scale) {
        error = "--scale takes a whole number from 1 to " + std::to_string(max_scale) + ", not '" +
                std::string(*text) + "'";
        return options;
      }
      options.scale = scale;
    } else if (option == "--volume") {
      const auto text = value();
      if (!text) return options;
      const auto volume = whole_number(*text, 0, 100);
      if (!volume) {
        error = "--volume takes a whole number from 0 to 100, not '" + std::string(*text) + "'";
        return options;
      }
      options.volume = volume;
    } else if (option == "--speaker-filter") {
      const auto text = value();
      if (!text) return options;
      if (*text == "on") {
        options.speaker_filter = model::SpeakerFilter::on;
      } else if (*text == "off") {
        options.speaker_filter = model::SpeakerFilter::off;
      } else {
        error = "--speaker-filter takes on or off, not '" + std::string(*text) + "'";
        return options;
      }
    } else if (option == "--record") {
      const auto text = value();
      if (!text) return options;
      // Reached by "--record=" or an empty argument. An empty path means no recording, so without
      // this the request would be dropped silently.
      if (text->empty()) {
        error = "--record needs a file name";
        return options;
      }
      options.record_path = std::string(*text);
    } else {
      // Plain words end here too, as the program takes no arguments outside its options.
      error = "unknown option '" + std::string(argv[i]) + "'";
      return options;
    }
  }
  return options;
}

Settings settings_for_run(const Settings& stored, const WindowedOptions& options) {
  Settings run = stored;
  if (options.scale) {
    run.scale = *options.scale;
    // A scale asked for is the window's size, whatever size it had last time.
    run.window_width = run.window_height = 0;
  }
  // The switches for full screen and square pixels can only turn them on: without the switch, a
  // stored true stays true.
  run.fullscreen = options.fullscreen.value_or(run.fullscreen);
  run.square_pixels = options.square_pixels.value_or(run.square_pixels);
  // A given zero still counts as given: "--volume 0" over a stored 30 runs at 0.
  run.volume = options.volume.value_or(run.volume);
  run.speaker_filter = options.speaker_filter.value_or(run.speaker_filter);
  run.language = options.language.value_or(run.language);
  run.pause_when_away = options.pause_when_away.value_or(run.pause_when_away);
  return run;
}

std::string help_options_text() {
  // The defaults named in this text are typed by hand, so a changed default has to be changed here
  // as well.
  return "Usage: vortelan [OPTION]...\n"
         "Hold Space to make the figure smoke: the gauge fills with a rising tone. Let go to\n"
         "bank the gauge as score; a full gauge kills the figure.\n"
         "\n"
         "Options:\n"
         "  --scale N               window of N times 320x200 (default: the largest that\n"
         "                          fits the screen comfortably)\n"
         "  --fullscreen            start in full screen\n"
         "  --square-pixels         square pixels, rather than the 4:3 picture of the time\n"
         "                          with pixels 1.2 times as tall as wide\n"
         "  --volume P              loudness from 0 to 100 (default: 30)\n"
         "  --speaker-filter on|off sound through a small speaker's narrow band (default: on)\n"
         "  --language sl|en        the game's texts in Slovenian or English (default: sl)\n"
         "  --no-pause              play on while the window is minimised or has lost focus\n"
         "  --record FILE           write the session's keys to FILE as a script that\n"
         "                          vortelan --headless FILE replays exactly\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n";
}

std::string version_text() {
  return "vortelan " VORTELAN_VERSION "\n";
}

}  // namespace vortelan::realtime
