#include "host/headless/script.hpp"

#include <algorithm>
#include <optional>

#include "host/keys/game_keys.hpp"

namespace vortelan::headless {

namespace {

using Kind = model::TimedCommand::Kind;

constexpr std::uint64_t ns_per_ms = 1'000'000;
constexpr std::size_t max_quoted_length = 40;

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
    message = "bad time " + quoted(word) + ": expected milliseconds such as 1500 or 1500.25";
    return false;
  }
  if (fraction.size() > 3) {
    message = "time " + quoted(word) + " has more than three digits after the point";
    return false;
  }
  std::uint64_t ms = 0;
  for (const char c : whole) {
    ms = ms * 10 + static_cast<std::uint64_t>(c - '0');
    if (ms > max_time_ms) {
      message = "time " + quoted(word) + " is beyond the limit of " + std::to_string(max_time_ms) +
                " ms (100 hours)";
      return false;
    }
  }
  std::uint64_t sub_ms = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    sub_ms =
        sub_ms * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
  }
  if (ms == max_time_ms && sub_ms != 0) {
    message = "time " + quoted(word) + " is beyond the limit of " + std::to_string(max_time_ms) +
              " ms (100 hours)";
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
  message = "unknown key " + quoted(name) + ": expected space, esc, 1 or 2";
  return false;
}

bool check_shot_name(std::string_view name, std::string& message) {
  if (name.empty()) {
    message = "shot needs a name of letters, digits, - and _";
    return false;
  }
  if (name.size() > max_shot_name_length) {
    message = "shot name " + quoted(name) + " is longer than " +
              std::to_string(max_shot_name_length) + " characters";
    return false;
  }
  for (const char c : name) {
    if (!is_name_character(c)) {
      message = "shot name " + quoted(name) + " may hold only letters, digits, - and _";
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

enum class Line { blank, command, wrong };

// What one line says, given the time of the command before it. The time as written and a
// shot's name are left as views of the line, for the caller to keep as it needs.
Line read_line(std::string_view line, std::uint64_t previous_ns, std::string_view previous_time,
               model::TimedCommand& command, std::string_view& time_word, std::string_view& name,
               std::string& message) {
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  const Words words = words_of(line);
  if (words.count == 0) return Line::blank;
  std::uint64_t time = 0;
  time_word = words.word[0];
  if (!parse_time(words.word[0], time, message)) return Line::wrong;
  if (time < previous_ns) {
    message = "time " + quoted(words.word[0]) + " comes before the previous command's " +
              quoted(previous_time);
    return Line::wrong;
  }
  if (words.count < 2) {
    message = "a time must be followed by a command: down, up, byte, shot or end";
    return Line::wrong;
  }
  const std::string_view verb = words.word[1];
  const std::string_view argument = words.count > 2 ? words.word[2] : std::string_view{};
  command = {time, Kind::key_byte, 0, {}};
  name = {};
  std::size_t expected_words = 3;
  if (verb == "down" || verb == "up") {
    if (!key_byte(verb, argument, command.byte, message)) return Line::wrong;
  } else if (verb == "byte") {
    if (argument.empty()) {
      message = "byte needs a scan code of two hex digits, such as 39";
      return Line::wrong;
    }
    if (argument.size() != 2 || hex_value(argument[0]) < 0 || hex_value(argument[1]) < 0) {
      message = "bad byte " + quoted(argument) + ": expected two hex digits, such as 39";
      return Line::wrong;
    }
    command.byte = static_cast<std::uint8_t>(hex_value(argument[0]) * 16 + hex_value(argument[1]));
  } else if (verb == "shot") {
    if (!check_shot_name(argument, message)) return Line::wrong;
    command.kind = Kind::shot;
    name = argument;
  } else if (verb == "end") {
    command.kind = Kind::end;
    expected_words = 2;
  } else {
    message = "unknown command " + quoted(verb) + ": expected down, up, byte, shot or end";
    return Line::wrong;
  }
  if (words.count > expected_words) {
    message = "unexpected " + quoted(words.word[expected_words]) + " after the " +
              std::string(verb) + " command";
    return Line::wrong;
  }
  return Line::command;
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
      error = ScriptError{again.line, "shot name " + quoted(again.name) +
                                          " is already used on line " + std::to_string(first.line)};
    }
  }
}

}  // namespace

std::variant<ScriptSummary, ScriptError> check_script(std::string_view text) {
  ScriptSummary summary;
  std::optional<ScriptError> error;
  std::string_view last_time;
  bool have_end = false;
  std::size_t at = 0;
  std::string_view line;
  for (std::uint64_t line_number = 1; next_line(text, at, line); ++line_number) {
    model::TimedCommand command;
    std::string_view time_word, name;
    std::string message;
    const Line read =
        read_line(line, summary.last_time_ns, last_time, command, time_word, name, message);
    if (read == Line::wrong) {
      error = ScriptError{line_number, std::move(message)};
      break;
    }
    if (read == Line::blank) continue;
    summary.last_time_ns = command.time_ns;
    last_time = time_word;
    if (command.kind == Kind::shot) {
      if (summary.first_shot_line == 0) summary.first_shot_line = line_number;
      summary.shots.push_back({name, line_number});
    }
    if (command.kind == Kind::end && !have_end) {
      summary.stop_time_ns = command.time_ns;
      have_end = true;
    }
  }
  find_repeated_shot(summary.shots, error);
  if (error) return std::move(*error);
  if (!have_end) summary.stop_time_ns = summary.last_time_ns;
  return summary;
}

bool ScriptCommands::next(model::TimedCommand& command) {
  std::string_view line;
  while (next_line(text_, at_, line)) {
    std::string_view time_word, name;
    std::string message;
    if (read_line(line, 0, {}, command, time_word, name, message) != Line::command) continue;
    command.name = std::string(name);
    return true;
  }
  return false;
}

std::variant<Script, ScriptError> read_script(std::string_view text) {
  auto checked = check_script(text);
  if (auto* error = std::get_if<ScriptError>(&checked)) return std::move(*error);
  Script script;
  static_cast<ScriptSummary&>(script) = std::move(std::get<ScriptSummary>(checked));
  ScriptCommands commands(text);
  model::TimedCommand command;
  while (commands.next(command)) script.commands.push_back(std::move(command));
  return script;
}

std::string quoted(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "'";
  std::size_t shown = 0;
  for (const char c : text) {
    if (shown == max_quoted_length) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '\'') {
      out += c;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
    ++shown;
  }
  return out + "'";
}

}  // namespace vortelan::headless
