#include "host/scores/best_scores.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vortelan::scores {
namespace {

std::vector<std::uint32_t> scores_of(const BestScores& table, GameMode mode) {
  std::vector<std::uint32_t> scores;
  for (const Entry& entry : table.of(mode)) scores.push_back(entry.score);
  return scores;
}

constexpr Date monday{2027, 1, 4};
constexpr Date tuesday{2027, 1, 5};

TEST(BestScores, EachModeKeepsItsTenBestTheBestFirst) {
  BestScores table;
  const std::uint32_t played[] = {50, 10, 70, 30, 90, 20, 60, 80, 40, 100, 5, 55};
  std::vector<std::size_t> places;
  for (const std::uint32_t score : played) places.push_back(table.add(Normal, score, monday));
  EXPECT_EQ(places, (std::vector<std::size_t>{1, 2, 1, 3, 1, 5, 3, 2, 6, 1, 0, 6}));
  EXPECT_EQ(scores_of(table, Normal),
            (std::vector<std::uint32_t>{100, 90, 80, 70, 60, 55, 50, 40, 30, 20}));
  EXPECT_TRUE(table.of(Cancer).empty());
  EXPECT_EQ(table.add(Cancer, 1, tuesday), 1u);
  EXPECT_EQ(table.of(Cancer)[0], (Entry{1, tuesday}));
}

// A place is won only by doing better: a tie goes after the game it ties, and a tie with the
// tenth is no place at all. A game that scored nothing is no best game.
TEST(BestScores, ATieComesAfterTheGameItTiesAndNothingIsNoScore) {
  BestScores table;
  EXPECT_EQ(table.add(Cancer, 0, monday), 0u);
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.add(Cancer, 40, monday), 1u);
  EXPECT_EQ(table.add(Cancer, 40, tuesday), 2u);
  EXPECT_EQ(table.of(Cancer)[0].date, monday);
  for (int i = 0; i < 8; ++i) table.add(Cancer, 40, monday);
  EXPECT_EQ(table.of(Cancer).size(), kept_per_mode);
  EXPECT_EQ(table.add(Cancer, 40, tuesday), 0u);
  EXPECT_EQ(table.of(Cancer)[1].date, tuesday);
}

TEST(BestScores, DatesAreDaysOfTheCalendar) {
  EXPECT_TRUE(valid({2024, 2, 29}));
  EXPECT_TRUE(valid({2000, 2, 29}));
  EXPECT_FALSE(valid({1900, 2, 29}));
  EXPECT_FALSE(valid({2027, 4, 31}));
  EXPECT_TRUE(valid({2027, 12, 31}));
  EXPECT_FALSE(valid({2027, 13, 1}));
  EXPECT_FALSE(valid({2027, 0, 1}));
  EXPECT_FALSE(valid({0, 1, 1}));
}

}  // namespace
}  // namespace vortelan::scores
