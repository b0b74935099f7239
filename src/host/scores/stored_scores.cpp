/*
 * Loads the best scores from a place the host supplies and adds finished games to them. Both load
 * and record pass what they read through take, which fills the table and decides whether scores
 * may be kept. Once that answer is no, record does nothing for the rest of the run. The place is
 * held by pointer, so it must outlive the object.
 */
#include "host/scores/stored_scores.hpp"

namespace vortelan::scores {

StoredScores StoredScores::load(ScoresPlace& place, std::ostream& warnings) {
  StoredScores stored(place, place.scores_path());
  // With no path, writable_ stays false, so record never touches the place.
  if (stored.path_.empty()) return stored;
  stored.writable_ = stored.take(place.read_scores(stored.path_), warnings);
  return stored;
}

bool StoredScores::take(const ScoresRead& read, std::ostream& warnings) {
  using Outcome = LoadedScores::Outcome;
  LoadedScores loaded = scores_from(read);
  switch (loaded.outcome) {
    case Outcome::fresh:
      return true;
    case Outcome::read:
      table_ = loaded.scores;
      return true;
    case Outcome::unreadable:
      warnings << "vortelan: cannot read the best scores in " << path_ << " (" << loaded.why
               << "); no scores are kept this time\n";
      return false;
    case Outcome::damaged:
      break;
  }
  const std::string aside =
      aside_name(path_, [this](const std::string& name) { return place_->exists(name); });
  std::string error;
  if (!place_->rename_file(path_, aside, error)) {
    warnings << "vortelan: the best scores in " << path_ << " cannot be understood (" << loaded.why
             << ") nor set aside (" << error
             << "); the file is left as it is, and no scores are kept this time\n";
    return false;
  }
  warnings << "vortelan: the best scores in " << path_ << " cannot be understood (" << loaded.why
           << "); the file is kept as " << aside << ", and new scores are started\n";
  // The table is left alone: empty at load, but from record it still holds what this run knows.
  return true;
}

void StoredScores::record(GameMode mode, std::uint32_t score, const Date& date,
                          std::ostream& warnings) {
  if (!writable_) return;
  // Another run may have written the file since; what it kept is kept too. A file gone since
  // is made again from what this run knows.
  const ScoresRead read = place_->read_scores(path_);
  if (read.outcome != ScoresRead::Outcome::missing && !take(read, warnings)) {
    writable_ = false;
    return;
  }
  const bool taken = table_.add(mode, score, date) != 0;
  // When the score earns no place, a file just read needs no write; a missing one is still made
  // again, unless the table is empty.
  if (!taken && (read.outcome == ScoresRead::Outcome::read || table_.empty())) return;
  std::string error;
  if (!place_->write_scores(path_, format_scores(table_), error)) {
    warnings << "vortelan: " << error << "\n";
  }
}

}  // namespace vortelan::scores
