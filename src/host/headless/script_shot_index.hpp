#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/headless/script_commands.hpp"

namespace vortelan::headless {

// The shot names a script has taken so far, found by name, with the line of each: a table of the
// shots' numbers in ScriptCommands, so that each shot costs a few machine words.
class ShotIndex {
 public:
  // The line that first took the name among the shots of `commands`; or, when none did, 0, and
  // the name is taken on this line by the shot that `commands` adds next.
  std::uint64_t take(const ScriptCommands& commands, std::string_view name, std::uint64_t line);

 private:
  std::vector<std::uint64_t> lines_;  // by shot
  // Open addressing with linear probing, at most half full: a shot's number + 1, or 0.
  std::vector<std::uint32_t> slots_;
};

}  // namespace vortelan::headless
