#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/headless/script_commands.hpp"
#include "host/headless/script_shot_index.hpp"

namespace vortelan::headless {

// A scripted session: one command a line, `TIME VERB [ARGUMENT]`, TIME in virtual ms since the
// start with at most three decimals, never decreasing. Blank lines and text from '#' on are
// ignored; a line may end in CR LF.
//   down KEY, up KEY   KEY is space, esc, 1 or 2: its make or break code arrives
//   byte HH            the scan-code byte HH (two hex digits) arrives
//   shot NAME          the screen is saved as NAME.png; NAME is 1 to 64 of A-Z a-z 0-9 - _
//   end                the run stops

// A script that is right: its commands, and what they say about the run.
struct Script {
  std::uint64_t first_shot_line = 0;  // 0: the script takes no shot
  // The time of the last command.
  std::uint64_t last_time_ns = 0;
  // When the run stops at the latest: at the first end, or else at the last command.
  std::uint64_t stop_time_ns = 0;
  ScriptCommands commands;
};

struct ScriptError {
  std::uint64_t line = 0;
  std::string message;
};

// The latest TIME a script may give, 100 hours: far beyond any session, far below overflow.
inline constexpr std::uint64_t max_time_ms = 100ull * 60 * 60 * 1000;
inline constexpr std::size_t max_shot_name_length = 64;

// Reads a script's text once, as it comes, in pieces cut anywhere: each line is checked as soon
// as it is whole and its command kept, so that every error is known when the text ends and the
// text itself need not be kept. Only the part of a line that a piece cuts short is held, and of
// that nothing after a '#'.
class ScriptReader {
 public:
  // The next piece of the text. After a line that is wrong the rest is passed over.
  void read(std::string_view piece);
  // Once, when the text has ended: the script, or its first line that is wrong and what is
  // wrong.
  std::variant<Script, ScriptError> finish();

 private:
  void hold(std::string_view part);
  void read_line(std::string_view line);
  void keep(std::uint64_t time_ns, std::string_view time_word, ScriptCommands::Kind kind,
            std::uint8_t byte, std::string_view name);
  void wrong(std::string message);

  std::uint64_t line_ = 0;
  // The start of a line that the next piece goes on with, up to and with its first '#'.
  std::string partial_;
  std::string previous_time_;  // the last command's, as written
  bool have_end_ = false;
  ShotIndex shots_;
  Script script_;
  std::optional<ScriptError> error_;
};

// The script of a whole text.
std::variant<Script, ScriptError> read_script(std::string_view text);

}  // namespace vortelan::headless
