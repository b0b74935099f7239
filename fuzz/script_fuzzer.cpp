// Any bytes given to the script reader give a script or a message, never a crash. A script
// read back from its own commands gives the same commands; a message names a line of the
// text and is plain printable ASCII.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "host/headless/script.hpp"

namespace {

using vortelan::headless::read_script;
using vortelan::headless::Script;
using vortelan::headless::ScriptError;
using Kind = vortelan::model::TimedCommand::Kind;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string hex(std::uint8_t byte) {
  static constexpr char digits[] = "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 15]};
}

// The commands in the script's own notation.
std::string write_back(const Script& script) {
  std::string text;
  for (const auto& command : script.commands) {
    const std::uint64_t us = command.time_ns / 1000;
    std::string fraction = std::to_string(us % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    text += std::to_string(us / 1000) + "." + fraction + " ";
    switch (command.kind) {
      case Kind::key_byte:
        text += "byte " + hex(command.byte);
        break;
      case Kind::shot:
        text += "shot " + command.name;
        break;
      case Kind::end:
        text += "end";
        break;
    }
    text += "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = read_script(text);
  if (const auto* error = std::get_if<ScriptError>(&read)) {
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    require(error->line >= 1 && static_cast<std::size_t>(error->line) <= lines);
    require(!error->message.empty());
    for (const char c : error->message) require(c >= 0x20 && c < 0x7F);
    return 0;
  }
  const Script& script = std::get<Script>(read);
  std::uint64_t previous = 0;
  for (const auto& command : script.commands) {
    require(command.time_ns >= previous);
    require(command.time_ns <= vortelan::headless::max_time_ms * 1'000'000);
    require(command.time_ns % 1000 == 0);
    previous = command.time_ns;
  }
  require(script.last_time_ns == previous);
  require(
      (script.first_shot_line != 0) ==
      (script.commands.end() != std::find_if(script.commands.begin(), script.commands.end(),
                                             [](const auto& c) { return c.kind == Kind::shot; })));

  const auto again = read_script(write_back(script));
  require(std::holds_alternative<Script>(again));
  const Script& same = std::get<Script>(again);
  require(same.commands.size() == script.commands.size());
  for (std::size_t i = 0; i < same.commands.size(); ++i) {
    require(same.commands[i].time_ns == script.commands[i].time_ns);
    require(same.commands[i].kind == script.commands[i].kind);
    require(same.commands[i].byte == script.commands[i].byte);
    require(same.commands[i].name == script.commands[i].name);
  }
  return 0;
}
