/*
 * Checks how the command line becomes WindowedOptions, and what a run's settings are when nothing
 * is asked for. The tests go through one helper that supplies the program's name, and they read
 * the outcome from the options or from the error text, which stays empty when parsing succeeds.
 */
#include "host/realtime/options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vortelan::realtime {
namespace {

// The vector is taken by value so that the program's name can be put in front, where argv has it;
// the tests then list only the real arguments.
WindowedOptions parse(std::vector<const char*> arguments, std::string& error) {
  arguments.insert(arguments.begin(), "vortelan");
  return parse_options(static_cast<int>(arguments.size()), arguments.data(), error);
}

TEST(Options, DefaultsAreAFittingWindowWithModerateFilteredSound) {
  std::string error;
  const WindowedOptions options = parse({}, error);
  EXPECT_EQ(error, "");
  const Settings run = settings_for_run(Settings{}, options);
  // 0 leaves the scale to be fitted. It cannot be typed, as --scale takes 1 to 16.
  EXPECT_EQ(run.scale, 0);
  EXPECT_FALSE(run.fullscreen);
  EXPECT_FALSE(run.square_pixels);
  EXPECT_EQ(run.volume, 30);
  EXPECT_EQ(run.speaker_filter, model::SpeakerFilter::on);
  EXPECT_EQ(options.record_path, "");
}

TEST(Options, TakeValuesAfterASpaceOrAnEqualsSign) {
  std::string error;
  // Mixes both ways of giving a value. The 0 must count as a volume that was given, and the space
  // in the file name must survive.
  const WindowedOptions options =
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
  // The numbers lie just outside each range, and "2x" shows that the whole text must be a number.
  // A missing value and an empty one after the equals sign get different messages.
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
    // Fresh for each case, so that a message left by one cannot satisfy the next.
    std::string error;
    parse(c.arguments, error);
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace vortelan::realtime
