#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "host/realtime/system_files.hpp"
#include "host/scores/best_scores.hpp"

namespace vortelan::realtime {

// The player's best scores in the system's best-scores file, kept game by game.
class StoredScores {
 public:
  // The scores in the system's file. A file that cannot be understood gives one line on
  // warnings and is set aside under a new name, to be looked at, and a new one is started; one
  // that cannot be read gives one line and is left as it is, and this run keeps no scores.
  static StoredScores load(SystemFiles& files, std::ostream& warnings);

  const scores::BestScores& table() const { return table_; }
  bool keeping() const { return writable_; }

  // A finished game, on the day: among the best if it is, with whatever another run put in
  // the file since, and the file written again whole. What goes wrong is a line on warnings.
  void record(GameMode mode, std::uint32_t score, const scores::Date& date, std::ostream& warnings);

 private:
  StoredScores(SystemFiles& files, std::string path) : files_(&files), path_(std::move(path)) {}
  // Takes what the file holds now; false when no scores may be kept.
  bool take(const scores::ScoresRead& read, std::ostream& warnings);

  SystemFiles* files_;
  std::string path_;
  bool writable_ = false;
  scores::BestScores table_;
};

}  // namespace vortelan::realtime
