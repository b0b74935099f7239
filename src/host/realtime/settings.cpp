#include "host/realtime/settings.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "host/realtime/key_names.hpp"

namespace vortelan::realtime {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == text.npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<bool> yes_or_no(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

const char* yes_no(bool value) {
  return value ? "yes" : "no";
}

// The setting of the key that plays a game's key: "key-" and the key's name in scripts.
std::optional<keys::GameKey> game_key_setting(std::string_view name) {
  if (!name.starts_with("key-")) return std::nullopt;
  return keys::key_named(name.substr(4));
}

std::string key_setting_name(keys::GameKey key) {
  return "key-" + std::string(keys::script_name(key));
}

// Takes one "name = value"; the reason it cannot, or empty.
std::string take(std::string_view name, std::string_view value, Settings& settings) {
  if (name == "scale") {
    const auto scale = whole_number(value, 0, 16);
    if (!scale) return "scale takes a whole number from 0 (fit the screen) to 16";
    settings.scale = *scale;
  } else if (name == "window") {
    const auto x = value.find('x');
    const auto width =
        x == value.npos ? std::nullopt : whole_number(value.substr(0, x), 0, max_window_side);
    const auto height =
        x == value.npos ? std::nullopt : whole_number(value.substr(x + 1), 0, max_window_side);
    if (!width || !height || (*width == 0) != (*height == 0) ||
        (*width != 0 && (*width < min_window_width || *height < min_window_height))) {
      return "window takes a size WIDTHxHEIGHT of at least 320x200, or 0x0 for none";
    }
    settings.window_width = *width;
    settings.window_height = *height;
  } else if (name == "fullscreen" || name == "square-pixels" || name == "pause-when-away" ||
             name == "scanlines") {
    const auto flag = yes_or_no(value);
    if (!flag) return std::string(name) + " takes yes or no";
    (name == "fullscreen"      ? settings.fullscreen
     : name == "square-pixels" ? settings.square_pixels
     : name == "scanlines"     ? settings.scanlines
                               : settings.pause_when_away) = *flag;
  } else if (name == "picture") {
    if (value == "sharp") {
      settings.scaling = Scaling::sharp;
    } else if (value == "fill") {
      settings.scaling = Scaling::fill;
    } else {
      return "picture takes sharp (whole multiples) or fill (the window)";
    }
  } else if (const auto key = game_key_setting(name)) {
    const auto place = key_named(value);
    // Built up, not added to a literal, which GCC 12 takes for an overlapping copy.
    std::string quoted(1, '\'');
    quoted.append(value).push_back('\'');
    if (!place) return "not a key of a PC keyboard: " + quoted;
    if (window_key(*place)) return quoted + " is one of the window's own keys";
    settings.keys[keys::index_of(*key)] = *place;
  } else if (name == "volume") {
    const auto volume = whole_number(value, 0, 100);
    if (!volume) return "volume takes a whole number from 0 to 100";
    settings.volume = *volume;
  } else if (name == "speaker-filter") {
    if (value == "on") {
      settings.speaker_filter = model::SpeakerFilter::on;
    } else if (value == "off") {
      settings.speaker_filter = model::SpeakerFilter::off;
    } else {
      return "speaker-filter takes on or off";
    }
  } else if (name == "language") {
    if (!language_from_code(value.data(), value.size(), settings.language)) {
      return "language takes sl or en";
    }
  } else {
    return "unknown setting '" + std::string(name) + "'";
  }
  return {};
}

}  // namespace

std::optional<int> whole_number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

bool parse_settings(std::string_view text, Settings& settings, std::string& error) {
  Settings read;
  int number = 0;
  // Where each game key's line was, 0 for none: two game keys on one key are told at the later.
  std::array<int, keys::game_key_count> key_lines{};
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == text.npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    std::string why;
    if (equals == line.npos) {
      why = "not a setting: '" + std::string(line) + "'";
    } else {
      const std::string_view name = trimmed(line.substr(0, equals));
      why = take(name, trimmed(line.substr(equals + 1)), read);
      if (const auto key = game_key_setting(name)) key_lines[keys::index_of(*key)] = number;
    }
    if (!why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  for (std::size_t a = 0; a < keys::game_key_count; ++a) {
    for (std::size_t b = a + 1; b < keys::game_key_count; ++b) {
      if (read.keys[a] != read.keys[b]) continue;
      const std::size_t later = key_lines[a] > key_lines[b] ? a : b;
      const std::size_t other = later == a ? b : a;
      error = "line " + std::to_string(key_lines[later]) + ": " +
              std::string(key_name(read.keys[later]).value_or("?")) + " plays " +
              key_setting_name(keys::game_keys[other].key) + " already";
      return false;
    }
  }
  settings = read;
  return true;
}

LoadedSettings settings_from_file(const SettingsFileRead& read, std::string_view shown_path) {
  LoadedSettings loaded;
  if (read.outcome == SettingsFileRead::Outcome::missing) {
    loaded.writable = true;
    return loaded;
  }
  const std::string path(shown_path);
  if (read.outcome == SettingsFileRead::Outcome::unreadable ||
      read.text.size() > largest_settings_file) {
    const std::string why = read.outcome == SettingsFileRead::Outcome::unreadable
                                ? read.text
                                : "larger than a settings file can be";
    loaded.warning = "vortelan: cannot read the settings in " + path + " (" + why +
                     "); starting with the defaults\n";
    return loaded;
  }
  loaded.found = true;
  std::string why;
  if (!parse_settings(read.text, loaded.settings, why)) {
    loaded.warning = "vortelan: " + path + ": " + why +
                     "; starting with the defaults, and the file is left as it is\n";
    return loaded;
  }
  loaded.writable = true;
  return loaded;
}

std::string format_settings(const Settings& s) {
  std::string text =
      "# The settings of vortelan, read at each start and written at its end. An option on\n"
      "# the command line wins over its setting for that run only.\n";
  text += "scale = " + std::to_string(s.scale) + "\n";
  text +=
      "window = " + std::to_string(s.window_width) + "x" + std::to_string(s.window_height) + "\n";
  text += std::string("fullscreen = ") + yes_no(s.fullscreen) + "\n";
  text += std::string("square-pixels = ") + yes_no(s.square_pixels) + "\n";
  text += std::string("picture = ") + (s.scaling == Scaling::sharp ? "sharp" : "fill") + "\n";
  text += std::string("scanlines = ") + yes_no(s.scanlines) + "\n";
  text += "volume = " + std::to_string(s.volume) + "\n";
  text += std::string("speaker-filter = ") +
          (s.speaker_filter == model::SpeakerFilter::on ? "on" : "off") + "\n";
  text += std::string("language = ") + language_code(s.language) + "\n";
  text += std::string("pause-when-away = ") + yes_no(s.pause_when_away) + "\n";
  for (const keys::GameKeyNames& key : keys::game_keys) {
    text += key_setting_name(key.key) + " = " +
            std::string(key_name(s.keys[keys::index_of(key.key)]).value_or("?")) + "\n";
  }
  return text;
}

}  // namespace vortelan::realtime
