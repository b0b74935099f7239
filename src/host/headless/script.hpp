#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/model/virtual_pc.hpp"

namespace vortelan::headless {

// A scripted session: one command a line, `TIME VERB [ARGUMENT]`, TIME in virtual ms since the
// start with at most three decimals, never decreasing. Blank lines and text from '#' on are
// ignored; a line may end in CR LF.
//   down KEY, up KEY   KEY is space, esc, 1 or 2: its make or break code arrives
//   byte HH            the scan-code byte HH (two hex digits) arrives
//   shot NAME          the screen is saved as NAME.png; NAME is 1 to 64 of A-Z a-z 0-9 - _
//   end                the run stops
struct ShotName {
  std::string_view name;  // a view of the script's text
  std::uint64_t line = 0;
};

// What a script that is right says about its run, before any command is kept.
struct ScriptSummary {
  std::uint64_t first_shot_line = 0;  // 0: the script takes no shot
  // The time of the last command.
  std::uint64_t last_time_ns = 0;
  // When the run stops at the latest: at the first end, or else at the last command.
  std::uint64_t stop_time_ns = 0;
  // Every shot, in no particular order; names are views of the text.
  std::vector<ShotName> shots;
};

// A script with its commands.
struct Script : ScriptSummary {
  std::vector<model::TimedCommand> commands;
};

struct ScriptError {
  std::uint64_t line = 0;
  std::string message;
};

// The latest TIME a script may give, 100 hours: far beyond any session, far below overflow.
inline constexpr std::uint64_t max_time_ms = 100ull * 60 * 60 * 1000;
inline constexpr std::size_t max_shot_name_length = 64;

// One command as the script gives it, with its line; a shot's name is a view of the text.
struct ScriptCommand {
  std::uint64_t line = 0;
  std::uint64_t time_ns = 0;
  model::TimedCommand::Kind kind = model::TimedCommand::Kind::end;
  std::uint8_t byte = 0;
  std::string_view name;
};

// Reads a script's text once, from its start: its commands one at a time, in order, as they
// are asked for, each line read once. The text must outlive it.
class ScriptReader {
 public:
  explicit ScriptReader(std::string_view text) : text_(text) {}
  // The next command; false after the last one, or at the first line that is wrong, which
  // error() then names with what is wrong.
  bool next(ScriptCommand& command);
  const std::optional<ScriptError>& error() const { return error_; }

 private:
  enum class Line { blank, command, wrong };
  Line read_line(std::string_view line, ScriptCommand& command);
  Line wrong(std::string message);

  std::string_view text_;
  std::size_t at_ = 0;
  std::uint64_t line_ = 0;
  std::uint64_t previous_ns_ = 0;
  std::string_view previous_time_;  // as written
  std::optional<ScriptError> error_;
};

// Checks the whole script: its summary, or the first line that is wrong and what is wrong with
// it. Keeps no command, so that a long script needs little more memory than its text.
std::variant<ScriptSummary, ScriptError> check_script(std::string_view text);

// The commands of a script that check_script() found right, for the run: read from its text
// as the run needs them; the text must outlive it.
class ScriptCommands {
 public:
  explicit ScriptCommands(std::string_view text) : reader_(text) {}
  // The next command; false after the last.
  bool next(model::TimedCommand& command);

 private:
  ScriptReader reader_;
};

// The whole script with its commands, or the first line that is wrong and what is wrong.
std::variant<Script, ScriptError> read_script(std::string_view text);

}  // namespace vortelan::headless
