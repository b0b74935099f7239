#include "host/headless/script.hpp"

#include <map>

namespace vortelan::headless {

namespace {

using Kind = model::TimedCommand::Kind;

constexpr std::uint64_t ns_per_ms = 1'000'000;
constexpr std::size_t max_quoted_length = 40;

struct Key {
  std::string_view name;
  std::uint8_t make;
};
constexpr Key keys[] = {{"space", 0x39}, {"esc", 0x01}, {"1", 0x02}, {"2", 0x03}};
constexpr std::uint8_t break_bit = 0x80;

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

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::size_t from = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    if (at > from) words.push_back(line.substr(from, at - from));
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

class Reader {
 public:
  std::variant<Script, ScriptError> read(std::string_view text) {
    std::uint64_t line_number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
      ++line_number;
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
      }
      std::string message;
      if (!command(words_of(line), line_number, message)) return ScriptError{line_number, message};
    }
    script_.stop_time_ns = have_end_ ? first_end_ns_ : script_.last_time_ns;
    return std::move(script_);
  }

 private:
  bool command(const std::vector<std::string_view>& words, std::uint64_t line,
               std::string& message) {
    if (words.empty()) return true;
    std::uint64_t time = 0;
    if (!parse_time(words[0], time, message)) return false;
    if (time < script_.last_time_ns) {
      message = "time " + quoted(words[0]) + " comes before the previous command's " +
                quoted(last_time_text_);
      return false;
    }
    if (words.size() < 2) {
      message = "a time must be followed by a command: down, up, byte, shot or end";
      return false;
    }
    const std::string_view verb = words[1];
    const std::string_view argument = words.size() > 2 ? words[2] : std::string_view{};
    model::TimedCommand command{time, Kind::key_byte, 0, {}};
    std::size_t expected_words = 3;
    if (verb == "down" || verb == "up") {
      if (!key_byte(verb, argument, command.byte, message)) return false;
    } else if (verb == "byte") {
      if (argument.empty()) {
        message = "byte needs a scan code of two hex digits, such as 39";
        return false;
      }
      if (argument.size() != 2 || hex_value(argument[0]) < 0 || hex_value(argument[1]) < 0) {
        message = "bad byte " + quoted(argument) + ": expected two hex digits, such as 39";
        return false;
      }
      command.byte =
          static_cast<std::uint8_t>(hex_value(argument[0]) * 16 + hex_value(argument[1]));
    } else if (verb == "shot") {
      if (!shot_name(argument, line, message)) return false;
      command.kind = Kind::shot;
      command.name = std::string(argument);
      if (script_.first_shot_line == 0) script_.first_shot_line = line;
    } else if (verb == "end") {
      command.kind = Kind::end;
      expected_words = 2;
      if (!have_end_) first_end_ns_ = time;
      have_end_ = true;
    } else {
      message = "unknown command " + quoted(verb) + ": expected down, up, byte, shot or end";
      return false;
    }
    if (words.size() > expected_words) {
      message = "unexpected " + quoted(words[expected_words]) + " after the " + std::string(verb) +
                " command";
      return false;
    }
    script_.last_time_ns = time;
    last_time_text_ = std::string(words[0]);
    script_.commands.push_back(std::move(command));
    return true;
  }

  static bool key_byte(std::string_view verb, std::string_view name, std::uint8_t& byte,
                       std::string& message) {
    if (name.empty()) {
      message = std::string(verb) + " needs a key: space, esc, 1 or 2";
      return false;
    }
    for (const Key& key : keys) {
      if (key.name == name) {
        byte = verb == "down" ? key.make : static_cast<std::uint8_t>(key.make | break_bit);
        return true;
      }
    }
    message = "unknown key " + quoted(name) + ": expected space, esc, 1 or 2";
    return false;
  }

  bool shot_name(std::string_view name, std::uint64_t line, std::string& message) {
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
    // A second shot of the same name would overwrite the first one's picture.
    const auto [taken, fresh] = shot_lines_.emplace(std::string(name), line);
    if (!fresh) {
      message =
          "shot name " + quoted(name) + " is already used on line " + std::to_string(taken->second);
      return false;
    }
    return true;
  }

  Script script_;
  std::string last_time_text_;
  std::map<std::string, std::uint64_t, std::less<>> shot_lines_;
  bool have_end_ = false;
  std::uint64_t first_end_ns_ = 0;
};

}  // namespace

std::variant<Script, ScriptError> read_script(std::string_view text) {
  return Reader{}.read(text);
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
