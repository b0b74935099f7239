// Any command tail gives the DOS program a way to start (play, help or a named bad switch) and
// never a read outside the tail. What the tail promises holds for every one: switches count in
// any case and with or without blanks between them, nothing after the CR counts, and the last
// language given wins.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_checks.hpp"
#include "host/dos/switches.hpp"

namespace {

using fuzz::require;

using vortelan::Language;
using vortelan::dos::read_switches;
using vortelan::dos::Switches;
using Outcome = Switches::Outcome;

// The most a length byte can say.
constexpr std::size_t longest = 255;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Read from a copy of exactly its length, so that a read past it is found.
Switches read(const std::string& tail) {
  const std::vector<char> bytes(tail.begin(), tail.end());
  return read_switches(bytes.data(), static_cast<std::uint8_t>(bytes.size()));
}

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string bad_switch(const std::string& tail, const Switches& s) {
  return s.outcome == Outcome::invalid ? tail.substr(s.bad_at, s.bad_length) : std::string();
}

// The same reading: outcome, language, and for a bad switch its text, in any case.
void require_same(const std::string& a, const Switches& sa, const std::string& b,
                  const Switches& sb) {
  require(sa.outcome == sb.outcome);
  require(sa.language == sb.language);
  require(upper_case(bad_switch(a, sa)) == upper_case(bad_switch(b, sb)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > longest) return 0;
  const std::string tail(reinterpret_cast<const char*>(data), size);
  const Switches s = read(tail);
  require(s.outcome == Outcome::play || s.outcome == Outcome::help ||
          s.outcome == Outcome::invalid);
  require(s.language == Language::Slovenian || s.language == Language::English);

  // Only what comes before the first CR is read.
  const std::string text = tail.substr(0, tail.find('\r'));
  if (s.outcome == Outcome::invalid) {
    require(s.bad_length >= 1 && std::size_t{s.bad_at} + s.bad_length <= text.size());
    for (const char c : bad_switch(tail, s)) require(!is_blank(c));
  }
  require_same(tail, s, text, read(text));

  const std::string upper = upper_case(text);
  require_same(text, s, upper, read(upper));

  std::string spaced;
  for (const char c : text) {
    if (c == '/') spaced += ' ';
    spaced += c;
  }
  if (spaced.size() <= longest) require_same(text, s, spaced, read(spaced));

  if (text.size() + 4 <= longest) {
    for (const auto& [language, code] :
         {std::pair{Language::English, " /EN"}, std::pair{Language::Slovenian, " /sl"}}) {
      const Switches last = read(text + code);
      if (s.outcome == Outcome::invalid) {
        require_same(text, s, text + code, last);
      } else {
        require(last.outcome == s.outcome && last.language == language);
      }
    }
  }
  return 0;
}
