/*
 * Turns a table of best scores into text and back, and sorts what a host read into an outcome it
 * can act on. scores_from checks the size, then gives the text to parse_scores, which hands each
 * line that is neither blank nor a comment to take. That cuts off three words, checks them and
 * adds the game to a table, whose own order makes the order of the lines matter only between ties.
 */
#include "host/scores/scores_text.hpp"

#include <charconv>
#include <cstdio>
#include <optional>

#include "host/text/quoted.hpp"

namespace vortelan::scores {

namespace {

struct ModeName {
  GameMode mode;
  std::string_view name;
};
// Used both to write and to read, so a changed name makes files already written unreadable; the
// order here is the order of the modes in the text.
constexpr ModeName mode_names[] = {{Normal, "normal"}, {Cancer, "cancer"}};

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  // With nothing but blanks, first is npos and the substr below would throw.
  if (first == text.npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The next word of the line, taken off it.
std::string_view next_word(std::string_view& line) {
  // An exhausted line gives an empty word, so a missing score or day is refused by the check of
  // that word in take.
  line = trimmed(line);
  const auto end = line.find_first_of(" \t");
  const std::string_view word = line.substr(0, end);
  line = end == line.npos ? std::string_view{} : line.substr(end);
  return word;
}

template <typename Number>
std::optional<Number> whole(std::string_view text) {
  Number value{};
  // from_chars would accept a minus sign for an int; a digit must come first.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Refuses a number too large for the type, such as 4294967296 for a 32-bit score, and one with
  // something after it, such as 12x.
  if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Date> date_of(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = whole<int>(text.substr(0, 4));
  const auto month = whole<int>(text.substr(5, 2));
  const auto day = whole<int>(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  // Digits in the right places are not enough: 2027-02-29 gets this far and valid refuses it, 2027
  // being no leap year.
  const Date date{*year, *month, *day};
  if (!valid(date)) return std::nullopt;
  return date;
}

// Takes one line's game; the reason it cannot, or empty.
std::string take(std::string_view line, BestScores& scores) {
  const std::string_view name = next_word(line);
  const std::string_view score_text = next_word(line);
  const std::string_view date_text = next_word(line);
  const ModeName* mode = nullptr;
  for (const ModeName& known : mode_names) {
    if (known.name == name) mode = &known;
  }
  if (mode == nullptr) return "not a mode: " + text::quoted(name) + " (normal or cancer)";
  const auto score = whole<std::uint32_t>(score_text);
  // A zero is refused here because add would drop it without a word.
  if (!score || *score == 0) {
    return "not a score: " + text::quoted(score_text) + " (a whole number from 1 to 4294967295)";
  }
  const auto date = date_of(date_text);
  if (!date) return "not a day: " + text::quoted(date_text) + " (YEAR-MONTH-DAY)";
  if (!trimmed(line).empty()) return "more than a mode, a score and a day";
  // Reached only once the whole line is sound. The place is ignored: 0 just means that ten games
  // as good or better are there already.
  scores.add(mode->mode, *score, *date);
  return {};
}

}  // namespace

std::string iso_date(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string format_scores(const BestScores& scores) {
  std::string text =
      "# The best scores of vortelan: the ten best games of each mode, with the day each was\n"
      "# played. Written after each game.\n";
  // Ties are written in the order they stand, so reading the lines back through add rebuilds the
  // same table.
  for (const ModeName& mode : mode_names) {
    for (const Entry& entry : scores.of(mode.mode)) {
      text += std::string(mode.name) + " " + std::to_string(entry.score) + " " +
              iso_date(entry.date) + "\n";
    }
  }
  return text;
}

bool parse_scores(std::string_view text, BestScores& scores, std::string& error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Filled apart from the caller's table, which a bad line therefore leaves untouched.
  BestScores read;
  int number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number in the error is the line's place in the
    // file.
    ++number;
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == text.npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::string why = take(line, read);
    if (!why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
  }
  scores = read;
  return true;
}

LoadedScores scores_from(const ScoresRead& read) {
  LoadedScores loaded;
  switch (read.outcome) {
    case ScoresRead::Outcome::missing:
      return loaded;
    case ScoresRead::Outcome::unreadable:
      loaded.outcome = LoadedScores::Outcome::unreadable;
      loaded.why = read.text;
      return loaded;
    case ScoresRead::Outcome::read:
      break;
  }
  // Tested before parsing, as a longer text may have been read only in part.
  if (read.text.size() > largest_scores_file) {
    loaded.outcome = LoadedScores::Outcome::damaged;
    loaded.why = "larger than a best-scores file can be";
  } else if (!parse_scores(read.text, loaded.scores, loaded.why)) {
    loaded.outcome = LoadedScores::Outcome::damaged;
  } else {
    loaded.outcome = LoadedScores::Outcome::read;
  }
  return loaded;
}

std::string aside_name(const std::string& path,
                       const std::function<bool(const std::string&)>& taken) {
  std::string name = path + ".damaged";
  // Nothing is created here, so the name is free only as of the last call to taken.
  for (int n = 2; taken(name); ++n) name = path + ".damaged-" + std::to_string(n);
  return name;
}

}  // namespace vortelan::scores
