#include "host/realtime/options.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace vortelan::realtime {
namespace {

DesktopOptions parse(std::vector<const char*> arguments, std::string& error) {
  arguments.insert(arguments.begin(), "vortelan");
  return parse_options(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(Options, DefaultsAreAFittingWindowWithModerateFilteredSound) {
  std::string error;
  const DesktopOptions options = parse({}, error);
  EXPECT_EQ(error, "");
  const Settings run = settings_for_run(Settings{}, options);
  EXPECT_EQ(run.scale, 0);
  EXPECT_FALSE(run.fullscreen);
  EXPECT_FALSE(run.square_pixels);
  EXPECT_EQ(run.volume, 30);
  EXPECT_EQ(run.speaker_filter, model::SpeakerFilter::on);
  EXPECT_EQ(options.record_path, "");
}

TEST(Options, TakeValuesAfterASpaceOrAnEqualsSign) {
  std::string error;
  const DesktopOptions options =
      parse({"--scale", "4", "--fullscreen", "--square-pixels", "--volume=0", "--speaker-filter",
             "off", "--record=a b.txt"},
            error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(options.scale, 4);
  EXPECT_EQ(options.fullscreen, true);
  EXPECT_EQ(options.square_pixels, true);
  EXPECT_EQ(options.volume, 0);
  EXPECT_EQ(options.speaker_filter, model::SpeakerFilter::off);
  EXPECT_EQ(options.record_path, "a b.txt");
  EXPECT_TRUE(parse({"--help"}, error).help);
  EXPECT_TRUE(parse({"--version"}, error).version);
}

TEST(Options, AWrongCommandLineSaysWhatIsWrong) {
  struct Case {
    std::vector<const char*> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 16, not '0'"},
      {{"--scale", "17"}, "--scale takes a whole number from 1 to 16, not '17'"},
      {{"--scale", "2x"}, "--scale takes a whole number from 1 to 16, not '2x'"},
      {{"--scale"}, "option --scale needs a value"},
      {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
      {{"--volume=-1"}, "--volume takes a whole number from 0 to 100, not '-1'"},
      {{"--speaker-filter", "yes"}, "--speaker-filter takes on or off, not 'yes'"},
      {{"--record"}, "option --record needs a value"},
      {{"--record="}, "--record needs a file name"},
      {{"--fullscreen=yes"}, "option --fullscreen takes no value"},
      {{"--windowed"}, "unknown option '--windowed'"},
      {{"game.exe"}, "unknown option 'game.exe'"},
  };
  for (const Case& c : cases) {
    std::string error;
    parse(c.arguments, error);
    EXPECT_EQ(error, c.message);
  }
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
}  // namespace vortelan::realtime
