// The DOS program's command tail, as DOS hands it over in the PSP.
#include "host/dos/switches.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace vortelan::dos {
namespace {

using Outcome = Switches::Outcome;

struct Case {
  const char* tail;  // as typed after the program's name, with DOS's leading blank
  Outcome outcome;
  Language language;
  const char* bad;  // the switch named as invalid
};

const Case cases[] = {
    {"", Outcome::play, Language::Slovenian, ""},
    {" ", Outcome::play, Language::Slovenian, ""},
    {" /EN", Outcome::play, Language::English, ""},
    {" /en", Outcome::play, Language::English, ""},
    {" /eN\t", Outcome::play, Language::English, ""},
    {" /SL", Outcome::play, Language::Slovenian, ""},
    {" /EN /SL", Outcome::play, Language::Slovenian, ""},
    {" /sl/en", Outcome::play, Language::English, ""},
    {" /?", Outcome::help, Language::Slovenian, ""},
    {" /EN/?", Outcome::help, Language::English, ""},
    {" /E", Outcome::invalid, Language::Slovenian, "/E"},
    {" /ENG", Outcome::invalid, Language::Slovenian, "/ENG"},
    {" EN", Outcome::invalid, Language::Slovenian, "EN"},
    {" /", Outcome::invalid, Language::Slovenian, "/"},
    {" /EN /X9 /SL", Outcome::invalid, Language::English, "/X9"},
    {" -en", Outcome::invalid, Language::Slovenian, "-en"},
};

TEST(DosSwitches, ReadFromTheCommandTail) {
  for (const Case& c : cases) {
    const auto length = static_cast<std::uint8_t>(std::strlen(c.tail));
    const Switches s = read_switches(c.tail, length);
    EXPECT_EQ(s.outcome, c.outcome) << "'" << c.tail << "'";
    EXPECT_EQ(s.language, c.language) << "'" << c.tail << "'";
    if (c.outcome == Outcome::invalid) {
      EXPECT_EQ(std::string(c.tail + s.bad_at, s.bad_length), c.bad) << "'" << c.tail << "'";
    }
  }
}

TEST(DosSwitches, StopAtTheCarriageReturnAndTheLength) {
  // DOS ends the tail with a CR; what follows it is whatever the PSP held before.
  const char tail[] = " /EN\r/XX";
  EXPECT_EQ(read_switches(tail, sizeof tail - 1).outcome, Outcome::play);
  EXPECT_EQ(read_switches(tail, sizeof tail - 1).language, Language::English);
  // A length that stops inside a switch cuts it there.
  EXPECT_EQ(read_switches(" /ENX", 4).language, Language::English);
  EXPECT_EQ(read_switches(" /ENX", 5).outcome, Outcome::invalid);
}

}  // namespace
}  // namespace vortelan::dos
