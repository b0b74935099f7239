/*
 * Lets the scores use a system's own file calls, turning what read_file reports into the scores'
 * own type.
 */
#include "host/realtime/system_files.hpp"

namespace vortelan::realtime {

scores::ScoresRead SystemFiles::read_scores(const std::string& path) {
  FileRead read = read_file(path, scores::largest_scores_file);
  using Outcome = scores::ScoresRead::Outcome;
  // Any outcome other than missing or read becomes unreadable, so one added to FileRead later
  // would count as unreadable too.
  const Outcome outcome = read.outcome == FileRead::Outcome::missing ? Outcome::missing
                          : read.outcome == FileRead::Outcome::read  ? Outcome::read
                                                                     : Outcome::unreadable;
  return {outcome, std::move(read.text)};
}

bool SystemFiles::write_scores(const std::string& path, std::string_view text, std::string& error) {
  return write_file(path, text, error);
}

}  // namespace vortelan::realtime
