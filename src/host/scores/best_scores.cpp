/*
 * Keeps one list per mode, highest score first and at most ten long, and tells real calendar days
 * from impossible ones.
 */
#include "host/scores/best_scores.hpp"

#include <algorithm>

namespace vortelan::scores {

namespace {

bool leap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in(int month, int year) {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

}  // namespace

// The month's range is tested before days_in runs, since that indexes its table with month - 1 and
// a 13 would read past the end.
bool valid(const Date& date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= days_in(date.month, date.year);
}

std::size_t BestScores::add(GameMode mode, std::uint32_t score, const Date& date) {
  if (score == 0) return 0;
  std::vector<Entry>& entries = entries_[mode == Cancer ? 1 : 0];
  // The strict comparison passes over equal scores: 500 added to 700, 500, 300 lands at index 2,
  // place 3.
  const auto place = std::find_if(entries.begin(), entries.end(),
                                  [score](const Entry& entry) { return entry.score < score; });
  const auto index = static_cast<std::size_t>(place - entries.begin());
  if (index >= kept_per_mode) return 0;
  entries.insert(place, Entry{score, date});
  if (entries.size() > kept_per_mode) entries.pop_back();
  return index + 1;
}

std::span<const Entry> BestScores::of(GameMode mode) const {
  return entries_[mode == Cancer ? 1 : 0];
}

bool BestScores::empty() const {
  return entries_[0].empty() && entries_[1].empty();
}

}  // namespace vortelan::scores
