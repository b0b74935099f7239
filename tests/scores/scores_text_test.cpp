/*
 * Checks the text form of the best scores in both directions: a table written out and parsed back,
 * text typed by hand, and text that must be refused with an exact message. Above the parser, it
 * checks how the result of reading a file becomes an outcome, a table and a yes or no to writing,
 * and which name a damaged file gets. Contents are passed in as strings and taken names as a set,
 * so no test here needs a file on disk.
 */
#include "host/scores/scores_text.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vortelan::scores {
namespace {

TEST(ScoresText, ATableWrittenReadsBackTheSame) {
  BestScores table;
  // The lower score goes in first, so the text expected below also shows that games are written
  // best first. 4294967295 is the largest 32-bit score.
  table.add(Normal, 1520, {2027, 1, 2});
  table.add(Normal, 4294967295u, {1999, 12, 31});
  table.add(Cancer, 310, {2026, 2, 3});
  const std::string text = format_scores(table);
  // A search, not a comparison of the whole, leaves the text before the first score free; the
  // leading newline only asks that the first score starts its own line.
  EXPECT_NE(text.find("\nnormal 4294967295 1999-12-31\nnormal 1520 2027-01-02\n"
                      "cancer 310 2026-02-03\n"),
            std::string::npos)
      << text;
  BestScores read;
  std::string error;
  ASSERT_TRUE(parse_scores(text, read, error)) << error;
  EXPECT_EQ(read, table);
}

// Edited by hand, a file may have its games in any order, with blanks, comments, a byte-order
// mark and Windows' line ends; past ten of a mode, the best ten are kept.
TEST(ScoresText, AFileEditedByHandIsReadAsItMeansIt) {
  std::string text =
      "\xEF\xBB\xBF# mine\r\n\r\n  cancer   7   2027-01-02  \r\nnormal 5 2027-01-01\n";
  // With the 7 above, cancer now has twelve games. The 7 and the 10 fall out, which leaves 110
  // down to 20.
  for (int i = 1; i <= 11; ++i) text += "cancer " + std::to_string(10 * i) + " 2027-01-03\n";
  BestScores read;
  std::string error;
  ASSERT_TRUE(parse_scores(text, read, error)) << error;
  ASSERT_EQ(read.of(Normal).size(), 1u);
  EXPECT_EQ(read.of(Normal)[0], (Entry{5, {2027, 1, 1}}));
  ASSERT_EQ(read.of(Cancer).size(), kept_per_mode);
  EXPECT_EQ(read.of(Cancer).front().score, 110u);
  EXPECT_EQ(read.of(Cancer).back().score, 20u);
}

TEST(ScoresText, WhatIsNotAScoreIsToldWithItsLineAndTheTableIsLeftAlone) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"normal 10 2027-01-02\nhard 10 2027-01-02\n",
       "line 2: not a mode: 'hard' (normal or cancer)"},
      {"\n\nnormal ten 2027-01-02",
       "line 3: not a score: 'ten' (a whole number from 1 to 4294967295)"},
      {"normal 0 2027-01-02", "line 1: not a score: '0' (a whole number from 1 to 4294967295)"},
      {"normal -3 2027-01-02", "line 1: not a score: '-3' (a whole number from 1 to 4294967295)"},
      {"normal 4294967296 2027-01-02",
       "line 1: not a score: '4294967296' (a whole number from 1 to 4294967295)"},
      {"normal 10 2027-02-30", "line 1: not a day: '2027-02-30' (YEAR-MONTH-DAY)"},
      {"normal 10 27-01-02", "line 1: not a day: '27-01-02' (YEAR-MONTH-DAY)"},
      {"normal 10", "line 1: not a day: '' (YEAR-MONTH-DAY)"},
      {"normal 10 2027-01-02 extra", "line 1: more than a mode, a score and a day"},
      // The file's bytes are quoted with what a terminal would act on, or not show, escaped.
      {"\x01\x02\x03", "line 1: not a mode: '\\x01\\x02\\x03' (normal or cancer)"},
      {"normal \033[2J 2027-01-02",
       "line 1: not a score: '\\x1B[2J' (a whole number from 1 to 4294967295)"},
      {"cancer 5 \033]0;x\007", "line 1: not a day: '\\x1B]0;x\\x07' (YEAR-MONTH-DAY)"},
  };
  for (const Case& c : cases) {
    BestScores table;
    // A game already in the table shows up a parse that clears it or fills it halfway: in the
    // first case a good line comes before the bad one, and its 10 must not be kept.
    table.add(Cancer, 99, {2027, 1, 1});
    const BestScores before = table;
    std::string error;
    EXPECT_FALSE(parse_scores(c.text, table, error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(table, before);
  }
}

TEST(ScoresText, WhatWasFoundSaysWhetherTheTableMayBeWritten) {
  using Outcome = LoadedScores::Outcome;
  const LoadedScores fresh = scores_from({ScoresRead::Outcome::missing, {}});
  EXPECT_EQ(fresh.outcome, Outcome::fresh);
  EXPECT_TRUE(fresh.writable() && fresh.scores.empty());

  const LoadedScores read = scores_from({ScoresRead::Outcome::read, "normal 3 2027-01-02\n"});
  EXPECT_EQ(read.outcome, Outcome::read);
  EXPECT_TRUE(read.writable());
  EXPECT_EQ(read.scores.of(Normal).size(), 1u);

  // For an unreadable file the second field holds the reason, not contents, and it is passed on as
  // it is.
  const LoadedScores locked = scores_from({ScoresRead::Outcome::unreadable, "Permission denied"});
  EXPECT_EQ(locked.outcome, Outcome::unreadable);
  EXPECT_FALSE(locked.writable());
  EXPECT_EQ(locked.why, "Permission denied");

  // Unlike an unreadable file, a damaged one may be replaced, starting from an empty table.
  const LoadedScores damaged = scores_from({ScoresRead::Outcome::read, "normal x"});
  EXPECT_EQ(damaged.outcome, Outcome::damaged);
  EXPECT_TRUE(damaged.writable() && damaged.scores.empty());
  EXPECT_EQ(damaged.why.substr(0, 8), "line 1: ");

  // One byte over the limit. A line of nothing but '#' is a comment to the parser, so only the
  // size can make this damaged.
  const LoadedScores huge =
      scores_from({ScoresRead::Outcome::read, std::string(largest_scores_file + 1, '#')});
  EXPECT_EQ(huge.outcome, Outcome::damaged);
  EXPECT_EQ(huge.why, "larger than a best-scores file can be");
}

TEST(ScoresText, ADamagedFileGoesAsideUnderTheFirstNameNotTaken) {
  std::set<std::string> taken;
  // The set is captured by reference, so the names assigned to it later are seen here too.
  const auto is_taken = [&](const std::string& name) { return taken.count(name) != 0; };
  EXPECT_EQ(aside_name("d/scores", is_taken), "d/scores.damaged");
  taken = {"d/scores.damaged", "d/scores.damaged-2"};
  EXPECT_EQ(aside_name("d/scores", is_taken), "d/scores.damaged-3");
}

}  // namespace
}  // namespace vortelan::scores
