// Any bytes given to the script reader give a script or a message, never a crash, and the same
// one however the text is cut into pieces. A script read back from its own commands gives the
// same commands; a message names a line of the text and is plain printable ASCII.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_checks.hpp"
#include "host/headless/script.hpp"

namespace {

using fuzz::require;

using vortelan::headless::read_script;
using vortelan::headless::Script;
using vortelan::headless::ScriptCommands;
using vortelan::headless::ScriptError;
using vortelan::headless::ScriptReader;
using vortelan::model::TimedCommand;
using Kind = TimedCommand::Kind;

// Always two digits, high half first: 0x0A gives "0a".
std::string hex(std::uint8_t byte) {
  static constexpr char digits[] = "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 15]};
}

// The commands in the script's own notation.
std::string write_back(const Script& script) {
  std::string text;
  for (const TimedCommand& command : script.commands) {
    // Dropping the nanoseconds loses nothing, as the caller has already required whole
    // microseconds.
    const std::uint64_t us = command.time_ns / 1000;
    std::string fraction = std::to_string(us % 1000);
    // Padded to three digits, since the fraction is thousandths of a millisecond: 1,234,005,000 ns
    // is 1234005 us and is written "1234.005", where an unpadded 5 would mean 500 us.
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

// The text read in pieces of sizes that the text itself chooses.
std::variant<Script, ScriptError> read_in_pieces(std::string_view text) {
  ScriptReader reader;
  // Seeded from the length and each byte, so an input that fails is cut the same way when it is
  // run again.
  std::uint32_t state = static_cast<std::uint32_t>(text.size()) * 2'654'435'761u + 1;
  for (const char c : text) state = state * 31 + static_cast<unsigned char>(c);
  while (!text.empty()) {
    state = state * 1'103'515'245u + 12'345;
    // Pieces are 1 to 64 bytes, cut to what is left. The least of 1 makes sure the loop ends. The
    // high bits are used because the low bits of such a generator repeat quickly.
    const std::size_t size = std::min<std::size_t>(text.size(), 1 + (state >> 16) % 64);
    reader.read(text.substr(0, size));
    text.remove_prefix(size);
  }
  return reader.finish();
}

bool same_commands(const ScriptCommands& a, const ScriptCommands& b) {
  // Equal sizes are settled first, so in_b cannot run past its end in the loop.
  if (a.size() != b.size()) return false;
  auto in_b = b.begin();
  for (const TimedCommand& command : a) {
    if (command.time_ns != in_b->time_ns || command.kind != in_b->kind ||
        command.byte != in_b->byte || command.name != in_b->name) {
      return false;
    }
    ++in_b;
  }
  return in_b == b.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = read_script(text);
  const auto cut = read_in_pieces(text);
  // Both must be scripts or both errors; this comes first because the std::get calls on cut below
  // rely on it.
  require(cut.index() == read.index());
  if (const auto* error = std::get_if<ScriptError>(&read)) {
    require(std::get<ScriptError>(cut).line == error->line);
    require(std::get<ScriptError>(cut).message == error->message);
    // One more than the newlines, so an error may name the empty line after a final newline.
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    require(error->line >= 1 && static_cast<std::size_t>(error->line) <= lines);
    require(!error->message.empty());
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second.
    for (const char c : error->message) require(c >= 0x20 && c < 0x7F);
    return 0;
  }
  const Script& script = std::get<Script>(read);
  require(same_commands(std::get<Script>(cut).commands, script.commands));
  std::uint64_t previous = 0;
  std::size_t shots = 0;
  bool have_end = false;
  std::uint64_t stop = 0;
  for (const TimedCommand& command : script.commands) {
    // Equal times are allowed; only going back is not.
    require(command.time_ns >= previous);
    require(command.time_ns <= vortelan::headless::max_time_ms * 1'000'000);
    require(command.time_ns % 1000 == 0);
    require(command.kind == Kind::key_byte || command.byte == 0);
    // The counter moves on only at a shot, so names are asked for by the shot's own number, from
    // 0.
    if (command.kind == Kind::shot) require(command.name == script.commands.shot_name(shots++));
    // Only the first end sets the stop. With an end at 5 ms and a key at 8 ms, the stop is 5 ms
    // while the last time is 8 ms.
    if (command.kind == Kind::end && !have_end) {
      have_end = true;
      stop = command.time_ns;
    }
    previous = command.time_ns;
  }
  require(shots == script.commands.shot_count());
  require(script.last_time_ns == previous);
  // Without an end the script stops at its last command, or at 0 if it has none.
  require(script.stop_time_ns == (have_end ? stop : previous));
  require((script.first_shot_line != 0) == (shots != 0));

  // Only the commands are compared: the text written back has one command to a line, so line
  // numbers may differ from the input's.
  const auto again = read_script(write_back(script));
  require(std::holds_alternative<Script>(again));
  require(same_commands(std::get<Script>(again).commands, script.commands));
  return 0;
}
