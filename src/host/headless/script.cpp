#include "host/headless/script.hpp"

#include <algorithm>
#include <optional>

#include "host/keys/game_keys.hpp"
#include "host/text/quoted.hpp"

namespace vortelan::headless {

namespace {

using Kind = model::TimedCommand::Kind;

constexpr std::uint64_t ns_per_ms = 1'000'000;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_name_character(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

// The words of a line, as far as any command has them: a fourth is only ever unexpected.
struct Words {
  std::string_view word[4];
  std::size_t count = 0;
};

Words words_of(std::string_view line) {
  Words words;
  std::size_t at = 0;
  while (at < line.size() && words.count < std::size(words.word)) {
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::size_t from = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    if (at > from) words.word[words.count++] = line.substr(from, at - from);
  }
  return words;
}

// Milliseconds with up to three decimals, as ns; the message says what is wrong otherwise.
bool parse_time(std::string_view word, std::uint64_t& ns, std::string& message) {
  const std::size_t point = word.find('.');
  const std::string_view whole = word.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : word.substr(point + 1);
  bool digits_only = !whole.empty();
  for (const char c : whole) digits_only = digits_only && is_digit(c);
  if (point != std::string_view::npos) {
    digits_only = digits_only && !fraction.empty();
    for (const char c : fraction) digits_only = digits_only && is_digit(c);
  }
  if (!digits_only) {
    message = "bad time " + text::quoted(word) + ": expected milliseconds such as 1500 or 1500.25";
    return false;
  }
  if (fraction.size() > 3) {
    message = "time " + text::quoted(word) + " has more than three digits after the point";
    return false;
  }
  std::uint64_t ms = 0;
  for (const char c : whole) {
    ms = ms * 10 + static_cast<std::uint64_t>(c - '0');
    if (ms > max_time_ms) {
      message = "time " + text::quoted(word) + " is beyond the limit of " +
                std::to_string(max_time_ms) + " ms (100 hours)";
      return false;
    }
  }
  std::uint64_t sub_ms = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    sub_ms =
        sub_ms * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
  }
  if (ms == max_time_ms && sub_ms != 0) {
    message = "time " + text::quoted(word) + " is beyond the limit of " +
              std::to_string(max_time_ms) + " ms (100 hours)";
    return false;
  }
  ns = ms * ns_per_ms + sub_ms * 1000;
  return true;
}

bool key_byte(std::string_view verb, std::string_view name, std::uint8_t& byte,
              std::string& message) {
  if (name.empty()) {
    message = std::string(verb) + " needs a key: space, esc, 1 or 2";
    return false;
  }
  if (const auto key = keys::key_named(name)) {
    byte = verb == "down" ? keys::make_code(*key) : keys::break_code(*key);
    return true;
  }
  message = "unknown key " + text::quoted(name) + ": expected space, esc, 1 or 2";
  return false;
}

bool check_shot_name(std::string_view name, std::string& message) {
  if (name.empty()) {
    message = "shot needs a name of letters, digits, - and _";
    return false;
  }
  if (name.size() > max_shot_name_length) {
    message = "shot name " + text::quoted(name) + " is longer than " +
              std::to_string(max_shot_name_length) + " characters";
    return false;
  }
  for (const char c : name) {
    if (!is_name_character(c)) {
      message = "shot name " + text::quoted(name) + " may hold only letters, digits, - and _";
      return false;
    }
  }
  return true;
}

// The next line of text from `at`, without its line end.
bool next_line(std::string_view text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

// The first line that takes a shot name already taken, unless `error` is on an earlier line: a
// second shot of one name would overwrite the first one's picture. Sorts the shots by name.
void find_repeated_shot(std::vector<ShotName>& shots, std::optional<ScriptError>& error) {
  std::sort(shots.begin(), shots.end(), [](const ShotName& a, const ShotName& b) {
    return a.name != b.name ? a.name < b.name : a.line < b.line;
  });
  for (std::size_t i = 1; i < shots.size(); ++i) {
    const ShotName& first = shots[i - 1];
    const ShotName& again = shots[i];
    if (again.name != first.name || (i >= 2 && shots[i - 2].name == again.name)) continue;
    if (!error || again.line < error->line) {
      error = ScriptError{again.line, "shot name " + text::quoted(again.name) +
                                          " is already used on line " + std::to_string(first.line)};
    }
  }
}

// What the commands say about the run, gathered as they are read.
class Summary {
 public:
  void add(const ScriptCommand& command) {
    summary_.last_time_ns = command.time_ns;
    if (command.kind == Kind::shot) {
      if (summary_.first_shot_line == 0) summary_.first_shot_line = command.line;
      summary_.shots.push_back({command.name, command.line});
    }
    if (command.kind == Kind::end && !have_end_) {
      summary_.stop_time_ns = command.time_ns;
      have_end_ = true;
    }
  }

  // Once the reader has stopped, with what it found wrong, if anything.
  std::variant<ScriptSummary, ScriptError> finish(std::optional<ScriptError> error) {
    find_repeated_shot(summary_.shots, error);
    if (error) return std::move(*error);
    if (!have_end_) summary_.stop_time_ns = summary_.last_time_ns;
    return std::move(summary_);
  }

 private:
  ScriptSummary summary_;
  bool have_end_ = false;
};

model::TimedCommand timed(const ScriptCommand& command) {
  return {command.time_ns, command.kind, command.byte, std::string(command.name)};
}

}  // namespace

ScriptReader::Line ScriptReader::wrong(std::string message) {
  error_ = ScriptError{line_, std::move(message)};
  return Line::wrong;
}

ScriptReader::Line ScriptReader::read_line(std::string_view line, ScriptCommand& command) {
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  const Words words = words_of(line);
  if (words.count == 0) return Line::blank;
  std::string message;
  const std::string_view time_word = words.word[0];
  std::uint64_t time = 0;
  if (!parse_time(time_word, time, message)) return wrong(std::move(message));
  if (time < previous_ns_) {
    return wrong("time " + text::quoted(time_word) + " comes before the previous command's " +
                 text::quoted(previous_time_));
  }
  if (words.count < 2) {
    return wrong("a time must be followed by a command: down, up, byte, shot or end");
  }
  const std::string_view verb = words.word[1];
  const std::string_view argument = words.count > 2 ? words.word[2] : std::string_view{};
  command = {line_, time, Kind::key_byte, 0, {}};
  std::size_t expected_words = 3;
  if (verb == "down" || verb == "up") {
    if (!key_byte(verb, argument, command.byte, message)) return wrong(std::move(message));
  } else if (verb == "byte") {
    if (argument.empty()) {
      return wrong("byte needs a scan code of two hex digits, such as 39");
    }
    if (argument.size() != 2 || hex_value(argument[0]) < 0 || hex_value(argument[1]) < 0) {
      return wrong("bad byte " + text::quoted(argument) + ": expected two hex digits, such as 39");
    }
    command.byte = static_cast<std::uint8_t>(hex_value(argument[0]) * 16 + hex_value(argument[1]));
  } else if (verb == "shot") {
    if (!check_shot_name(argument, message)) return wrong(std::move(message));
    command.kind = Kind::shot;
    command.name = argument;
  } else if (verb == "end") {
    command.kind = Kind::end;
    expected_words = 2;
  } else {
    return wrong("unknown command " + text::quoted(verb) +
                 ": expected down, up, byte, shot or end");
  }
  if (words.count > expected_words) {
    return wrong("unexpected " + text::quoted(words.word[expected_words]) + " after the " +
                 std::string(verb) + " command");
  }
  previous_ns_ = time;
  previous_time_ = time_word;
  return Line::command;
}

bool ScriptReader::next(ScriptCommand& command) {
  if (error_) return false;
  std::string_view line;
  while (next_line(text_, at_, line)) {
    ++line_;
    switch (read_line(line, command)) {
      case Line::blank:
        continue;
      case Line::command:
        return true;
      case Line::wrong:
        return false;
    }
  }
  return false;
}

std::variant<ScriptSummary, ScriptError> check_script(std::string_view text) {
  ScriptReader reader(text);
  Summary summary;
  ScriptCommand command;
  while (reader.next(command)) summary.add(command);
  return summary.finish(reader.error());
}

bool ScriptCommands::next(model::TimedCommand& command) {
  ScriptCommand read;
  if (!reader_.next(read)) return false;
  command = timed(read);
  return true;
}

std::variant<Script, ScriptError> read_script(std::string_view text) {
  ScriptReader reader(text);
  Summary summary;
  std::vector<model::TimedCommand> commands;
  ScriptCommand command;
  while (reader.next(command)) {
    summary.add(command);
    commands.push_back(timed(command));
  }
  auto checked = summary.finish(reader.error());
  if (auto* error = std::get_if<ScriptError>(&checked)) return std::move(*error);
  Script script;
  static_cast<ScriptSummary&>(script) = std::move(std::get<ScriptSummary>(checked));
  script.commands = std::move(commands);
  return script;
}

}  // namespace vortelan::headless
