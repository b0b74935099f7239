#include "host/text/quoted.hpp"

#include <gtest/gtest.h>

namespace vortelan::text {
namespace {

TEST(Quoted, ShowsEveryByteThatIsNotPrintableAsHexAndCutsLongTextsShort) {
  struct Case {
    std::string_view bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"volume", "'volume'"},
      {"it's C:\\", "'it\\x27s C:\\x5C'"},
      // A terminal's escape sequences and a title change reach it as plain letters.
      {"\033[2J\033]0;x\007", "'\\x1B[2J\\x1B]0;x\\x07'"},
      {"\xEF\xBB\xBFvolume", "'\\xEF\\xBB\\xBFvolume'"},
      {{"a\0b\x7F", 4}, "'a\\x00b\\x7F'"},
      {"", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::quoted(c.bytes), c.shown);
  const std::string long_text(100, 'x');
  EXPECT_EQ(text::quoted(long_text), "'" + std::string(max_quoted_length, 'x') + "...'");
}

}  // namespace
}  // namespace vortelan::text
