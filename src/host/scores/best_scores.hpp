#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/game_state.hpp"

namespace vortelan::scores {

// A day of the calendar, as the player's clock gave it when a game ended.
struct Date {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's last

  bool operator==(const Date&) const = default;
};

// Whether the date is a day of the calendar, from year 1 to 9999.
bool valid(const Date& date);

struct Entry {
  std::uint32_t score = 0;
  Date date;

  bool operator==(const Entry&) const = default;
};

inline constexpr std::size_t kept_per_mode = 10;
inline constexpr std::size_t mode_count = 2;

// The best games of each mode, the best first. A game that ties one already there comes after
// it: a place is won only by doing better. A game that scored nothing is no best game.
class BestScores {
 public:
  // Takes the game if it is among the best of its mode: its place from 1, or 0 when it is not.
  std::size_t add(GameMode mode, std::uint32_t score, const Date& date);
  std::span<const Entry> of(GameMode mode) const;
  bool empty() const;

  bool operator==(const BestScores&) const = default;

 private:
  std::array<std::vector<Entry>, mode_count> entries_;
};

}  // namespace vortelan::scores
