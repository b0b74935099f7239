// Any bytes in the best-scores file: read as a table or refused with the line that is wrong (in
// plain printable ASCII, whatever the file holds), never more than ten games of a mode, the
// best first, and a table read is written back to a text that reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "host/scores/scores_text.hpp"

namespace {

using fuzz::printable;
using fuzz::require;

using vortelan::Cancer;
using vortelan::Normal;
using namespace vortelan::scores;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  BestScores table;
  table.add(Normal, 7, {2027, 1, 2});
  const BestScores before = table;
  std::string error;
  if (!parse_scores(text, table, error)) {
    require(error.starts_with("line ") && printable(error) && table == before);
    return 0;
  }
  for (const auto mode : {Normal, Cancer}) {
    const auto entries = table.of(mode);
    require(entries.size() <= kept_per_mode);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      require(entries[i].score > 0 && valid(entries[i].date));
      if (i > 0) require(entries[i - 1].score >= entries[i].score);
    }
  }
  BestScores again;
  require(parse_scores(format_scores(table), again, error) && again == table);
  return 0;
}
