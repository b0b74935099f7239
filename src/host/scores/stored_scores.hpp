#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "host/scores/best_scores.hpp"
#include "host/scores/scores_text.hpp"

namespace vortelan::scores {

// Where a host keeps the best scores, with its system's calls: a file in a windowed system's
// folders, an entry of a page's local storage. Paths are as messages show them.
class ScoresPlace {
 public:
  // Where the best scores are kept; empty when the system gives no place for them.
  virtual std::string scores_path() = 0;
  virtual ScoresRead read_scores(const std::string& path) = 0;
  // Writes the text whole or not at all, making the file's folder if it is not there; false,
  // with the reason, if it could not.
  virtual bool write_scores(const std::string& path, std::string_view text, std::string& error) = 0;
  // Gives the file a new name that nothing has yet, never another file's; false, with the
  // reason, if it could not.
  virtual bool rename_file(const std::string& from, const std::string& to, std::string& error) = 0;
  virtual bool exists(const std::string& path) = 0;

 protected:
  ~ScoresPlace() = default;
};

// The player's best scores in the host's place for them, kept game by game.
class StoredScores {
 public:
  // The scores in the place. Scores that cannot be understood give one line on warnings and
  // are set aside under a new name, to be looked at, and new ones are started; a place that
  // cannot be read gives one line and is left as it is, and this run keeps no scores.
  static StoredScores load(ScoresPlace& place, std::ostream& warnings);

  const BestScores& table() const { return table_; }
  bool keeping() const { return writable_; }

  // A finished game, on the day: among the best if it is, with whatever another run put in
  // the place since, and the place written again whole. What goes wrong is a line on warnings.
  void record(GameMode mode, std::uint32_t score, const Date& date, std::ostream& warnings);

 private:
  StoredScores(ScoresPlace& place, std::string path) : place_(&place), path_(std::move(path)) {}
  // Takes what the place holds now; false when no scores may be kept.
  bool take(const ScoresRead& read, std::ostream& warnings);

  ScoresPlace* place_;
  std::string path_;
  bool writable_ = false;
  BestScores table_;
};

}  // namespace vortelan::scores
