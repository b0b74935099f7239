/*
 * Reads, checks and writes the settings file through one table, fields, that pairs each setting's
 * name with a function to read its value and one to write it. Lines cuts the text into lines and
 * notes where each value stands; parse_settings uses the values and updated_settings the places.
 * settings_from_file decides from the outcome of reading whether the file may be written later. A
 * new setting needs a member in Settings and an entry in the table, ahead of the key entries.
 */
#include "host/realtime/settings.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "host/realtime/key_names.hpp"
#include "host/text/quoted.hpp"

namespace vortelan::realtime {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The result is a view into the same characters, which Lines::next relies on to work out a value's
// place. Text with nothing but blanks gives a default view that points nowhere. Stripping '\r'
// lets files with Windows line ends read like the others.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == text.npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The match is exact: "Yes" or "true" gives nothing, and the caller reports it.
std::optional<bool> yes_or_no(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

std::string yes_no(bool value) {
  return value ? "yes" : "no";
}

// How each setting's value is read (why it cannot be, or empty) and written.

std::string read_scale(std::string_view, std::string_view value, Settings& s) {
  const auto scale = whole_number(value, 0, 16);
  if (!scale) return "scale takes a whole number from 0 (fit the screen) to 16";
  s.scale = *scale;
  return {};
}
std::string write_scale(const Settings& s) {
  return std::to_string(s.scale);
}

std::string read_window(std::string_view, std::string_view value, Settings& s) {
  const auto x = value.find('x');
  const auto width =
      x == value.npos ? std::nullopt : whole_number(value.substr(0, x), 0, max_window_side);
  const auto height =
      x == value.npos ? std::nullopt : whole_number(value.substr(x + 1), 0, max_window_side);
  // Both sides must be zero or neither: 0x0 passes, 0x200 does not. A text without an 'x' leaves
  // both numbers unset, and "640x480x2" fails because "480x2" is no whole number.
  if (!width || !height || (*width == 0) != (*height == 0) ||
      (*width != 0 && (*width < min_window_width || *height < min_window_height))) {
    return "window takes a size WIDTHxHEIGHT of at least 320x200, or 0x0 for none";
  }
  s.window_width = *width;
  s.window_height = *height;
  return {};
}
std::string write_window(const Settings& s) {
  return std::to_string(s.window_width) + "x" + std::to_string(s.window_height);
}

// A yes-or-no setting, by the member it sets.
template <bool Settings::*flag>
std::string read_flag(std::string_view name, std::string_view value, Settings& s) {
  // One template serves all the flags, so the message takes the setting's name from the table; the
  // readers of a single setting ignore that argument.
  const auto given = yes_or_no(value);
  if (!given) return std::string(name) + " takes yes or no";
  s.*flag = *given;
  return {};
}
template <bool Settings::*flag>
std::string write_flag(const Settings& s) {
  return yes_no(s.*flag);
}

std::string read_picture(std::string_view, std::string_view value, Settings& s) {
  if (value == "sharp") {
    s.scaling = Scaling::sharp;
  } else if (value == "fill") {
    s.scaling = Scaling::fill;
  } else {
    return "picture takes sharp (whole multiples) or fill (the window)";
  }
  return {};
}
std::string write_picture(const Settings& s) {
  return s.scaling == Scaling::sharp ? "sharp" : "fill";
}

std::string read_volume(std::string_view, std::string_view value, Settings& s) {
  const auto volume = whole_number(value, 0, 100);
  if (!volume) return "volume takes a whole number from 0 to 100";
  s.volume = *volume;
  return {};
}
std::string write_volume(const Settings& s) {
  return std::to_string(s.volume);
}

std::string read_speaker_filter(std::string_view, std::string_view value, Settings& s) {
  if (value == "on") {
    s.speaker_filter = model::SpeakerFilter::on;
  } else if (value == "off") {
    s.speaker_filter = model::SpeakerFilter::off;
  } else {
    return "speaker-filter takes on or off";
  }
  return {};
}
std::string write_speaker_filter(const Settings& s) {
  return s.speaker_filter == model::SpeakerFilter::on ? "on" : "off";
}

std::string read_language(std::string_view, std::string_view value, Settings& s) {
  // The code is passed with its length because the value is a view into a longer line, with no
  // terminator after it.
  if (!language_from_code(value.data(), value.size(), s.language)) return "language takes sl or en";
  return {};
}
std::string write_language(const Settings& s) {
  return language_code(s.language);
}

// The key that plays one of the game's, by the game key's index.
template <std::size_t index>
std::string read_key(std::string_view, std::string_view value, Settings& s) {
  // A key already given to another game key is not refused here. While a file that swaps two keys
  // is being read, both briefly hold the same one, so parse_settings compares them after the last
  // line.
  const auto place = key_named(value);
  if (!place) return "not a key of a PC keyboard: " + text::quoted(value);
  if (window_key(*place)) return text::quoted(value) + " is one of the window's own keys";
  s.keys[index] = *place;
  return {};
}
template <std::size_t index>
std::string write_key(const Settings& s) {
  return std::string(key_name(s.keys[index]).value_or("?"));
}

// What the table asks of each pair: read returns an empty string on success and otherwise the
// reason for the message, and write gives text that read takes back. The written text is also what
// updated_settings compares to see whether a setting has changed.
struct Field {
  std::string_view name;
  std::string (*read)(std::string_view name, std::string_view value, Settings& settings);
  std::string (*write)(const Settings& settings);
};

// Every setting, in the order a new file lists them.
constexpr Field fields[] = {
    {"scale", read_scale, write_scale},
    {"window", read_window, write_window},
    {"fullscreen", read_flag<&Settings::fullscreen>, write_flag<&Settings::fullscreen>},
    {"square-pixels", read_flag<&Settings::square_pixels>, write_flag<&Settings::square_pixels>},
    {"picture", read_picture, write_picture},
    {"scanlines", read_flag<&Settings::scanlines>, write_flag<&Settings::scanlines>},
    {"volume", read_volume, write_volume},
    {"speaker-filter", read_speaker_filter, write_speaker_filter},
    {"language", read_language, write_language},
    {"pause-when-away", read_flag<&Settings::pause_when_away>,
     write_flag<&Settings::pause_when_away>},
    // The game's keys, each "key-" and its name in scripts, in the order of keys::game_keys.
    {"key-space", read_key<0>, write_key<0>},
    {"key-esc", read_key<1>, write_key<1>},
    {"key-1", read_key<2>, write_key<2>},
    {"key-2", read_key<3>, write_key<3>},
};
constexpr std::size_t field_count = sizeof fields / sizeof fields[0];
// The key entries must stay last in the table, since their positions are counted from its end:
// with 14 entries and four game keys the first is at 10.
constexpr std::size_t first_key_field = field_count - keys::game_key_count;
// Stops the build when a key entry is renamed, moved or missing. It compares names only, so the
// index in read_key and write_key has to be kept in step by hand.
static_assert(
    [] {
      for (std::size_t i = 0; i < keys::game_key_count; ++i) {
        const std::string_view name = fields[first_key_field + i].name;
        if (!name.starts_with("key-") || name.substr(4) != keys::game_keys[i].script) return false;
      }
      return true;
    }(),
    "the key settings are named after the game's keys, in their order");

// Names match exactly, capitals included. The pointer leads into fields itself, so callers get the
// setting's index by subtracting the start of the table.
const Field* field_named(std::string_view name) {
  for (const Field& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// One line of a settings file as it stands in the text: where its value is, when it sets one.
struct Line {
  // Counted from 1, with comments and blank lines included, as an editor shows it.
  int number = 0;
  std::string_view text;  // without its '\n'
  bool comment = false;   // blank, or starting with '#'
  bool setting = false;   // no comment, and holds '='
  std::string_view name;
  // Measured from the start of this line, not of the file; line_offset() gives the rest.
  std::size_t value_start = 0;
  std::string_view value;  // trimmed, within text
};

// The lines of a settings file, one at a time, the byte-order mark left out.
class Lines {
 public:
  // The offset starts at 3 when the mark is skipped and at 0 otherwise, so places count from the
  // start of the text as given. Only a view is kept, so that text must outlive this object.
  explicit Lines(std::string_view text) : rest_(text) {
    if (rest_.starts_with(byte_order_mark)) rest_.remove_prefix(byte_order_mark.size());
    offset_ = text.size() - rest_.size();
  }

  // Returns false once the text is used up. A final line without '\n' is still given, and a '\n'
  // at the very end does not produce an extra empty line.
  bool next(Line& line) {
    if (rest_.empty()) return false;
    const auto end = rest_.find('\n');
    line = Line{};
    line.number = ++number_;
    line.text = rest_.substr(0, end);
    line_offset_ = offset_;
    // The '\n' is counted as taken though it is not part of line.text; otherwise the offsets of
    // later lines would fall behind by one for each line.
    const std::size_t taken = end == rest_.npos ? rest_.size() : end + 1;
    rest_.remove_prefix(taken);
    offset_ += taken;
    const std::string_view content = trimmed(line.text);
    line.comment = content.empty() || content.front() == '#';
    // The first '=' divides the line, so any later one belongs to the value.
    const auto equals = content.find('=');
    if (!line.comment && equals != content.npos) {
      line.setting = true;
      line.name = trimmed(content.substr(0, equals));
      // Steps over any indentation, the name and the '='. For "volume = 30" the '=' is at 7, so
      // this is 8, and the trimmed value starts at 9.
      const std::size_t after =
          static_cast<std::size_t>(content.data() - line.text.data()) + equals + 1;
      line.value = trimmed(line.text.substr(after));
      // An empty value may be a view that points nowhere, so its place is taken as just behind the
      // '=' instead of by subtracting pointers.
      line.value_start = line.value.empty()
                             ? after
                             : static_cast<std::size_t>(line.value.data() - line.text.data());
    }
    return true;
  }
  // Where the line last given starts in the whole text.
  std::size_t line_offset() const { return line_offset_; }

 private:
  std::string_view rest_;
  std::size_t offset_ = 0;
  std::size_t line_offset_ = 0;
  int number_ = 0;
};

}  // namespace

std::optional<int> whole_number(std::string_view text, int low, int high) {
  int value = 0;
  // An empty text, a leading blank or a number too large for an int is reported as a failure.
  // Trailing characters are not, so the end has to be compared as well.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc{} || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Reads into a copy that starts from the defaults and stops at the first fault, so settings is
// untouched unless the whole file is good. A setting given twice takes the later value.
bool parse_settings(std::string_view text, Settings& settings, std::string& error) {
  Settings read;
  // Where each game key's line was, 0 for none: two game keys on one key are told at the later.
  std::array<int, keys::game_key_count> key_lines{};
  Lines lines(text);
  for (Line line; lines.next(line);) {
    if (line.comment) continue;
    std::string why;
    if (!line.setting) {
      why = "not a setting: " + text::quoted(trimmed(line.text));
    } else if (const Field* field = field_named(line.name)) {
      why = field->read(field->name, line.value, read);
      const auto index = static_cast<std::size_t>(field - fields);
      if (index >= first_key_field) key_lines[index - first_key_field] = line.number;
    } else {
      why = "unknown setting " + text::quoted(line.name);
    }
    if (!why.empty()) {
      error = "line " + std::to_string(line.number) + ": " + why;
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
              std::string(fields[first_key_field + other].name) + " already";
      return false;
    }
  }
  settings = read;
  return true;
}

// Only two outcomes leave the file writable: it is missing, or it was read, understood and not
// read-only. On any fault writable stays false, which keeps the player's file from being replaced
// by defaults.
LoadedSettings settings_from_file(const FileRead& read, std::string_view shown_path) {
  LoadedSettings loaded;
  if (read.outcome == FileRead::Outcome::missing) {
    loaded.writable = true;
    return loaded;
  }
  const std::string path(shown_path);
  if (read.outcome == FileRead::Outcome::unreadable || read.text.size() > largest_settings_file) {
    // For an unreadable file read.text holds the reason, not the contents.
    const std::string why = read.outcome == FileRead::Outcome::unreadable
                                ? read.text
                                : "larger than a settings file can be";
    loaded.problem = "cannot read the settings in " + path + " (" + why + ")";
    loaded.warning = "vortelan: " + loaded.problem + "; starting with the defaults\n";
    return loaded;
  }
  loaded.found = true;
  std::string why;
  // On failure loaded.settings still holds the defaults, since parse_settings assigns only on
  // success; found stays true because the file was there.
  if (!parse_settings(read.text, loaded.settings, why)) {
    loaded.problem = path + ": " + why;
    loaded.warning = "vortelan: " + loaded.problem +
                     "; starting with the defaults, and the file is left as it is\n";
    return loaded;
  }
  loaded.read_only = read.read_only;
  loaded.writable = !read.read_only;
  return loaded;
}

std::string format_settings(const Settings& s) {
  std::string text =
      "# The settings of vortelan, read at each start and written at its end. An option on\n"
      "# the command line wins over its setting for that run only.\n";
  // Writes every setting, even those at their defaults, so a new file shows all there is to
  // change, with lines such as "volume = 30".
  for (const Field& field : fields) {
    text += std::string(field.name) + " = " + field.write(s) + "\n";
  }
  return text;
}

// Works in three steps: find where the text sets each setting, compare before with after, then
// splice the new values in and append what had no line. Edits are made by position rather than by
// writing the file anew, which is what keeps the player's own layout.
std::string updated_settings(std::string_view text, const Settings& before, const Settings& after) {
  // The last line that sets each setting is the one that counts.
  struct Place {
    bool found = false;
    std::size_t start = 0;  // of the value in the text
    std::size_t length = 0;
  };
  Place places[field_count];
  Lines lines(text);
  for (Line line; lines.next(line);) {
    const Field* field = line.setting ? field_named(line.name) : nullptr;
    if (field == nullptr) continue;
    // A later line for the same setting overwrites the earlier place, in agreement with
    // parse_settings, where the later value wins.
    places[field - fields] = {true, lines.line_offset() + line.value_start, line.value.size()};
  }
  struct Change {
    std::size_t start;
    std::size_t length;
    std::string value;
  };
  std::vector<Change> changes;
  std::string added;
  for (std::size_t i = 0; i < field_count; ++i) {
    const std::string value = fields[i].write(after);
    // The text's own value plays no part here: if the file says "volume = 030" and the volume
    // stays 30, the line is left as it is.
    if (value == fields[i].write(before)) continue;
    if (places[i].found) {
      changes.push_back({places[i].start, places[i].length, value});
    } else {
      added += std::string(fields[i].name) + " = " + value + "\n";
    }
  }
  // From the end of the text, so that the places before stay where they are.
  std::sort(changes.begin(), changes.end(),
            [](const Change& a, const Change& b) { return a.start > b.start; });
  std::string updated(text);
  // In "volume = 5\nscale = 2\n" the values stand at 9 and 19. Putting 100 in at 9 first would
  // move the other to 21 and make its noted place wrong.
  for (const Change& change : changes) updated.replace(change.start, change.length, change.value);
  if (added.empty()) return updated;
  // New lines end as the file's own do.
  const auto first_end = updated.find('\n');
  // The first line end decides for the whole file, and a text without one gets '\n'. Testing
  // first_end > 0 keeps the look at the character before it inside the text.
  const std::string end_of_line =
      first_end != updated.npos && first_end > 0 && updated[first_end - 1] == '\r' ? "\r\n" : "\n";
  // Without this, a new setting would be joined to the value on an unfinished last line. An empty
  // text needs no line end first.
  if (!updated.empty() && !updated.ends_with('\n')) updated += end_of_line;
  // The added lines were built with '\n' alone, so each one is exchanged here for the file's own
  // line end.
  for (const char c : added) updated += c == '\n' ? end_of_line : std::string(1, c);
  return updated;
}

}  // namespace vortelan::realtime
