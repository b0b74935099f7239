#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/texts.hpp"
#include "host/model/synth.hpp"
#include "host/realtime/file_read.hpp"
#include "host/realtime/key_input.hpp"
#include "host/realtime/screen_layout.hpp"

namespace vortelan::realtime {

// What a player chooses once and finds again at the next run, kept in a small text file of
// "name = value" lines that a person can read and edit.
struct Settings {
  int scale = 0;          // 0: none chosen, the largest that fits the screen comfortably
  int window_width = 0;   // the window's size when last left, 0 when never changed
  int window_height = 0;  // by the player
  bool fullscreen = false;
  bool square_pixels = false;
  Scaling scaling = Scaling::sharp;
  bool scanlines = false;
  int volume = 30;  // percent; a PC speaker is harsh
  model::SpeakerFilter speaker_filter = model::SpeakerFilter::on;
  Language language = Language::Slovenian;
  bool pause_when_away = true;
  KeyMap keys = default_key_map();  // the keys that play the game's

  bool operator==(const Settings&) const = default;
};

// A whole number from low to high written out in full ("12", not "12px" or " 12"); nothing
// for anything else. Options and settings read their numbers alike.
std::optional<int> whole_number(std::string_view text, int low, int high);

// The smallest window that shows every stroke of the game's letters.
inline constexpr int min_window_width = 320;
inline constexpr int min_window_height = 200;
inline constexpr int max_window_side = 16384;

// The settings a file holds; false, with "line N: why" in error, for anything in it that is
// not a setting this program knows with a value it takes (its bytes quoted, the unprintable
// ones escaped). Blank lines and lines starting with '#' are comments; names a file leaves out
// keep their defaults; a byte-order mark at the start, as some editors write, is skipped.
bool parse_settings(std::string_view text, Settings& settings, std::string& error);

// Far more than any settings file holds: a larger one is not one.
inline constexpr std::size_t largest_settings_file = 64 * 1024;

// The settings to start with, and what to do with their file.
struct LoadedSettings {
  Settings settings;
  bool found = false;      // the file was there and read
  bool writable = false;   // the file may be written at the end
  bool read_only = false;  // the player has made it read-only: read, never written
  std::string problem;     // what is wrong with the file ("PATH: line 2: ..."); empty if nothing
  std::string warning;     // one line for the player, newline included; empty when all is well
};

// A missing file gives the defaults, and is made at the end. A file that cannot be read or
// understood gives the defaults and a warning naming shown_path, never a refusal to start; it
// is then left for the player to look at, not replaced. A read-only file is read and left.
LoadedSettings settings_from_file(const FileRead& read, std::string_view shown_path);

// The text of a new settings file: every setting, one a line, under a comment saying what the
// file is.
std::string format_settings(const Settings& settings);

// The text of a settings file (one that parse_settings reads) with the settings that differ
// between before and after put in: each on the line that sets it (the last, when several do),
// only its value replaced, or on a line of its own at the end when no line sets it. Every other
// byte stays: comments, blank lines, order, spacing and line ends.
std::string updated_settings(std::string_view text, const Settings& before, const Settings& after);

}  // namespace vortelan::realtime
