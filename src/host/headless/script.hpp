#pragma once

#include <cstdint>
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
struct Script {
  std::vector<model::TimedCommand> commands;
  std::uint64_t first_shot_line = 0;  // 0: the script takes no shot
  // The time of the last command.
  std::uint64_t last_time_ns = 0;
  // When the run stops at the latest: at the first end, or else at the last command.
  std::uint64_t stop_time_ns = 0;
};

struct ScriptError {
  std::uint64_t line = 0;
  std::string message;
};

// The latest TIME a script may give, 100 hours: far beyond any session, far below overflow.
inline constexpr std::uint64_t max_time_ms = 100ull * 60 * 60 * 1000;
inline constexpr std::size_t max_shot_name_length = 64;

// The whole script, or the first line that is wrong and what is wrong with it.
std::variant<Script, ScriptError> read_script(std::string_view text);

// A piece of the script as a message can show it: quoted, with bytes that are not printable
// ASCII as \xHH, and cut short when long.
std::string quoted(std::string_view text);

}  // namespace vortelan::headless
