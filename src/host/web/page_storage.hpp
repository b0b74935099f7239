#pragma once

#include <string>
#include <string_view>

#include "host/scores/stored_scores.hpp"

namespace vortelan::web {

// The page's local storage as the place of the best scores: an entry, vortelan.scores, whose
// text is the scores' file's. Storage that is off (some browsers, a page from disk) is no place
// for them, and no scores are kept; one that throws when read cannot be read.
class PageStorage final : public scores::ScoresPlace {
 public:
  std::string scores_path() override;
  scores::ScoresRead read_scores(const std::string& path) override;
  bool write_scores(const std::string& path, std::string_view text, std::string& error) override;
  bool rename_file(const std::string& from, const std::string& to, std::string& error) override;
  bool exists(const std::string& path) override;
};

// Each line of the text as a warning on the page's console.
void warn_on_console(const std::string& text);

}  // namespace vortelan::web
