// The help that the program gives on this system, against its manual page.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "host/realtime/options.hpp"
#include "host/sdl/system.hpp"

namespace vortelan::sdl {
namespace {

void parse(std::vector<const char*> arguments, std::string& error) {
  arguments.insert(arguments.begin(), "vortelan");
  realtime::parse_options(static_cast<int>(arguments.size()), arguments.data(), error);
}

std::set<std::string> long_options_in(const std::string& text) {
  std::set<std::string> found;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

// The manual page's text as a reader sees it: roff's escaped hyphens and font changes undone.
std::string man_page_text() {
  std::ifstream file(VORTELAN_MAN_PAGE);
  std::stringstream roff;
  roff << file.rdbuf();
  std::string text = std::regex_replace(roff.str(), std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
}

TEST(Options, TheHelpAndTheManualPageNameTheSameOptions) {
  const std::set<std::string> in_help = long_options_in(help_text());
  const std::set<std::string> in_manual = long_options_in(man_page_text());
  ASSERT_GE(in_help.size(), 14u);
  for (const std::string& option : in_help) {
    EXPECT_TRUE(in_manual.count(option) != 0) << option << " is missing from the manual page";
  }
  for (const std::string& option : in_manual) {
    EXPECT_TRUE(in_help.count(option) != 0) << option << " is in the manual page, not the help";
  }
  // Every option the help shows is one the program takes, or belongs to the headless run.
  for (const std::string& option : in_help) {
    if (option == "--headless" || option == "--shots" || option == "--trace" || option == "--wav" ||
        option == "--gif" || option == "--start-tick") {
      continue;
    }
    const bool takes_value = option == "--scale" || option == "--volume" ||
                             option == "--speaker-filter" || option == "--record" ||
                             option == "--language";
    std::string error;
    std::vector<const char*> arguments{option.c_str()};
    if (takes_value)
      arguments.push_back(option == "--speaker-filter" ? "on"
                          : option == "--language"     ? "en"
                                                       : "5");
    parse(arguments, error);
    EXPECT_EQ(error, "") << option;
  }
}

}  // namespace
}  // namespace vortelan::sdl
