#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "host/scores/best_scores.hpp"

namespace vortelan::scores {

// The best scores as a small text a person can read: a comment saying what it is, then a line
// "MODE SCORE YEAR-MONTH-DAY" for each game, the best of each mode first, the normal mode's
// before the cancer mode's:
//
//   normal 1520 2027-01-02
//   cancer 310 2026-12-31
std::string format_scores(const BestScores& scores);

// The scores a text holds; false, with "line N: why" in error, for anything in it that is not
// a score of this program's. Blank lines and lines starting with '#' are comments; a byte-order
// mark at the start is passed over. Its games may come in any order, and past the ten best of
// a mode the rest are not kept.
bool parse_scores(std::string_view text, BestScores& scores, std::string& error);

// Far more than the text of twenty games: a larger one is not one.
inline constexpr std::size_t largest_scores_file = 4096;

// What a host found where it keeps the scores.
struct ScoresRead {
  enum class Outcome { missing, unreadable, read };
  Outcome outcome = Outcome::missing;
  // Read: the text, of which more than largest_scores_file bytes need not be read.
  // Unreadable: why, as the system says it.
  std::string text;
};

// What the host does with what it found. Nothing is there: a new table, written after the
// first game. A table it understands: that one. One it cannot read: a new table for this run,
// the old one left as it is and never written over. One it cannot understand: damaged, and
// set aside under a new name before a new table is started, so that no score is ever lost.
struct LoadedScores {
  enum class Outcome { fresh, read, unreadable, damaged };
  Outcome outcome = Outcome::fresh;
  BestScores scores;
  std::string why;  // unreadable or damaged: why, in a few words

  bool writable() const { return outcome != Outcome::unreadable; }
};

LoadedScores scores_from(const ScoresRead& read);

// The name a damaged file is set aside under beside it: PATH.damaged, or with the first of -2,
// -3, ... that is not taken.
std::string aside_name(const std::string& path,
                       const std::function<bool(const std::string&)>& taken);

// The day as the scores' file and page write it: YEAR-MONTH-DAY, with four, two and two digits.
std::string iso_date(const Date& date);

}  // namespace vortelan::scores
