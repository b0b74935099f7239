/*
 * Turns script text into checked commands. read() cuts the pieces into lines, hold() joins up a
 * line that spans pieces, and read_line() checks a line's time, verb and argument and passes them
 * to keep(), which adds the command to the script. The first wrong line sets error_, and from then
 * on no line is read. finish() reads a last line that has no newline and moves the result out, so
 * a reader serves for one script only.
 */
#include "host/headless/script.hpp"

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

// The words are views into `line` and last only as long as its text does. Of "5 shot a b c" the
// words are 5, shot, a and b; c is not looked at.
Words words_of(std::string_view line) {
  Words words;
  std::size_t at = 0;
  while (at < line.size() && words.count < std::size(words.word)) {
    while (at < line.size() && is_blank(line[at])) ++at;
    const std::size_t from = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    // Blanks at the end of a line lead here with nothing between from and at, which is no word.
    if (at > from) words.word[words.count++] = line.substr(from, at - from);
  }
  return words;
}

// Milliseconds with up to three decimals, as ns; the message says what is wrong otherwise.
bool parse_time(std::string_view word, std::uint64_t& ns, std::string& message) {
  // Without a point, find gives npos, and substr(0, npos) is the whole word.
  const std::size_t point = word.find('.');
  const std::string_view whole = word.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : word.substr(point + 1);
  // Both "5." and ".5" are refused: the whole part needs a digit, and so does the fraction once
  // there is a point.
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
    // Tested after each digit, so that a very long number is refused long before ms could
    // overflow.
    if (ms > max_time_ms) {
      message = "time " + text::quoted(word) + " is beyond the limit of " +
                std::to_string(max_time_ms) + " ms (100 hours)";
      return false;
    }
  }
  // Decimals that are not given count as 0, which makes sub_ms whole microseconds: "1.5" gives ms
  // 1 and sub_ms 500, so ns becomes 1,500,000.
  std::uint64_t sub_ms = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    sub_ms =
        sub_ms * 10 + (i < fraction.size() ? static_cast<std::uint64_t>(fraction[i] - '0') : 0);
  }
  // The limit itself is allowed, also when written with .000, but nothing past it.
  if (ms == max_time_ms && sub_ms != 0) {
    message = "time " + text::quoted(word) + " is beyond the limit of " +
              std::to_string(max_time_ms) + " ms (100 hours)";
    return false;
  }
  ns = ms * ns_per_ms + sub_ms * 1000;
  return true;
}

// The verb must be down or up, as read_line() makes sure: whatever is not down gets the break
// code.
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

}  // namespace

void ScriptReader::wrong(std::string message) {
  error_ = ScriptError{line_, std::move(message)};
}

void ScriptReader::read(std::string_view piece) {
  while (!error_ && !piece.empty()) {
    // A '\r' needs no care here: it stays with its line, even when the '\n' comes in the next
    // piece, and read_line() drops it.
    const std::size_t end = piece.find('\n');
    if (end == std::string_view::npos) {
      hold(piece);
      return;
    }
    // A line that lies whole in the piece is read where it is.
    if (partial_.empty()) {
      read_line(piece.substr(0, end));
    } else {
      hold(piece.substr(0, end));
      read_line(partial_);
      // Cleared only now, since read_line() works on views into partial_.
      partial_.clear();
    }
    piece.remove_prefix(end + 1);
  }
}

// Adds to the held line up to its first '#': of "10 end # stop" only "10 end #" is held. As
// nothing is added after a '#', looking at the last character is enough to know that the comment
// has begun.
void ScriptReader::hold(std::string_view part) {
  // The '#' stays, so that the line still reads as a line with a comment.
  if (!partial_.empty() && partial_.back() == '#') return;
  const std::size_t hash = part.find('#');
  partial_.append(part.substr(0, hash == std::string_view::npos ? hash : hash + 1));
}

void ScriptReader::read_line(std::string_view line) {
  // Blank lines and comments count too, so that a message gives the line's number in the text.
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
    line = line.substr(0, hash);
  }
  const Words words = words_of(line);
  if (words.count == 0) return;
  std::string message;
  const std::string_view time_word = words.word[0];
  std::uint64_t time = 0;
  if (!parse_time(time_word, time, message)) return wrong(std::move(message));
  // An equal time is allowed, so several commands can come at one moment, in the script's order.
  if (time < script_.last_time_ns) {
    return wrong("time " + text::quoted(time_word) + " comes before the previous command's " +
                 text::quoted(previous_time_));
  }
  if (words.count < 2) {
    return wrong("a time must be followed by a command: down, up, byte, shot or end");
  }
  const std::string_view verb = words.word[1];
  const std::string_view argument = words.count > 2 ? words.word[2] : std::string_view{};
  Kind kind = Kind::key_byte;
  std::uint8_t byte = 0;
  // Counts the time and the verb as well as the argument.
  std::size_t expected_words = 3;
  if (verb == "down" || verb == "up") {
    if (!key_byte(verb, argument, byte, message)) return wrong(std::move(message));
  } else if (verb == "byte") {
    if (argument.empty()) {
      return wrong("byte needs a scan code of two hex digits, such as 39");
    }
    if (argument.size() != 2 || hex_value(argument[0]) < 0 || hex_value(argument[1]) < 0) {
      return wrong("bad byte " + text::quoted(argument) + ": expected two hex digits, such as 39");
    }
    // For "39" this is 3 * 16 + 9 = 57.
    byte = static_cast<std::uint8_t>(hex_value(argument[0]) * 16 + hex_value(argument[1]));
  } else if (verb == "shot") {
    if (!check_shot_name(argument, message)) return wrong(std::move(message));
    kind = Kind::shot;
  } else if (verb == "end") {
    kind = Kind::end;
    expected_words = 2;
  } else {
    return wrong("unknown command " + text::quoted(verb) +
                 ": expected down, up, byte, shot or end");
  }
  // words_of() keeps up to four words and expected_words is 2 or 3, so the index below stays
  // within the array.
  if (words.count > expected_words) {
    return wrong("unexpected " + text::quoted(words.word[expected_words]) + " after the " +
                 std::string(verb) + " command");
  }
  keep(time, time_word, kind, byte, kind == Kind::shot ? argument : std::string_view{});
}

void ScriptReader::keep(std::uint64_t time_ns, std::string_view time_word, Kind kind,
                        std::uint8_t byte, std::string_view name) {
  // The name must be taken before the command is added: the index gives it the number shot_count()
  // as it is now, which is the number that add() then gives the shot.
  if (kind == Kind::shot) {
    // A second shot of one name would overwrite the first one's picture.
    if (const std::uint64_t first = shots_.take(script_.commands, name, line_); first != 0) {
      return wrong("shot name " + text::quoted(name) + " is already used on line " +
                   std::to_string(first));
    }
    if (script_.first_shot_line == 0) script_.first_shot_line = line_;
  }
  script_.commands.add(time_ns, kind, byte, name);
  // A later end is still kept as a command, but the first one sets the stop time.
  if (kind == Kind::end && !have_end_) {
    script_.stop_time_ns = time_ns;
    have_end_ = true;
  }
  script_.last_time_ns = time_ns;
  // Copied, because time_word points into text that may be gone when a later line needs it for a
  // message.
  previous_time_.assign(time_word);
}

std::variant<Script, ScriptError> ScriptReader::finish() {
  if (!error_ && !partial_.empty()) read_line(partial_);
  // Once the last line is read, neither the held text nor the index of names is needed.
  partial_ = std::string();
  shots_ = {};
  if (error_) return std::move(*error_);
  // A script without commands gets a stop time of 0.
  if (!have_end_) script_.stop_time_ns = script_.last_time_ns;
  return std::move(script_);
}

std::variant<Script, ScriptError> read_script(std::string_view text) {
  ScriptReader reader;
  reader.read(text);
  return reader.finish();
}

}  // namespace vortelan::headless
