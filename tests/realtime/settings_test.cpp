#include "host/realtime/settings.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "host/realtime/options.hpp"

namespace vortelan::realtime {
namespace {

TEST(Settings, WhatIsWrittenIsReadBackTheSame) {
  Settings changed;
  changed.window_width = 1000;
  changed.window_height = 700;
  changed.fullscreen = true;
  changed.square_pixels = true;
  changed.volume = 0;
  changed.speaker_filter = model::SpeakerFilter::off;
  changed.language = Language::English;
  changed.pause_when_away = false;
  changed.scaling = Scaling::fill;
  changed.scanlines = true;
  changed.keys = {KeyPlace{0x1E, false}, KeyPlace{0x48, true}, KeyPlace{0x39, false},
                  KeyPlace{0x45, false}};  // A, the up arrow, Space, Num Lock
  for (const Settings& settings : {Settings{}, changed}) {
    Settings read;
    read.scale = 9;  // overwritten by the file's every line
    std::string error;
    ASSERT_TRUE(parse_settings(format_settings(settings), read, error)) << error;
    EXPECT_EQ(read, settings);
  }
}

TEST(Settings, AHandEditedFileKeepsTheDefaultsForWhatItLeavesOut) {
  Settings expected;
  expected.volume = 55;
  expected.language = Language::English;
  expected.scale = 3;
  // As an editor may save it: with a byte-order mark before the first line.
  for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
    Settings settings;
    std::string error;
    ASSERT_TRUE(parse_settings(mark + "# mine\n\n  volume=55  \r\nlanguage = EN\nscale = 3",
                               settings, error))
        << error;
    EXPECT_EQ(settings, expected);
  }
}

TEST(Settings, ADamagedFileSaysWhereAndChangesNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"volume = 101\n", "line 1: volume takes a whole number from 0 to 100"},
      {"volume = 30\nvolume 30\n", "line 2: not a setting: 'volume 30'"},
      {"\n# x\nloud = yes\n", "line 3: unknown setting 'loud'"},
      {"fullscreen = 1\n", "line 1: fullscreen takes yes or no"},
      {"speaker-filter = maybe\n", "line 1: speaker-filter takes on or off"},
      {"language = de\n", "line 1: language takes sl or en"},
      {"scale = 17\n", "line 1: scale takes a whole number from 0 (fit the screen) to 16"},
      {"window = 300x200\n",
       "line 1: window takes a size WIDTHxHEIGHT of at least 320x200, or 0x0 for none"},
      {"window = 640x\n",
       "line 1: window takes a size WIDTHxHEIGHT of at least 320x200, or 0x0 for none"},
      {"window = 0x480\n",
       "line 1: window takes a size WIDTHxHEIGHT of at least 320x200, or 0x0 for none"},
      {"picture = blurry\n", "line 1: picture takes sharp (whole multiples) or fill (the window)"},
      {"scanlines = on\n", "line 1: scanlines takes yes or no"},
      {"key-space = spacebar\n", "line 1: not a key of a PC keyboard: 'spacebar'"},
      {"key-enter = a\n", "line 1: unknown setting 'key-enter'"},
      {"key-1 = f12\n", "line 1: 'f12' is one of the window's own keys"},
      {"key-2 = p\n", "line 1: 'p' is one of the window's own keys"},
      // Two game keys on one key are told at the later line, or at the one that moved a key
      // onto another's default.
      {"key-1 = a\n\nkey-2 = a\n", "line 3: a plays key-1 already"},
      {"key-2 = a\nkey-1 = a\n", "line 2: a plays key-2 already"},
      {"key-space = esc\n", "line 1: esc plays key-esc already"},
      // The file's bytes are quoted with what a terminal would act on, or not show, escaped.
      {"\033[2J\033]0;gone\007 = yes\n", "line 1: unknown setting '\\x1B[2J\\x1B]0;gone\\x07'"},
      {"volume = 30\n\033[31mred\n", "line 2: not a setting: '\\x1B[31mred'"},
      {"key-1 = \033[0m\n", "line 1: not a key of a PC keyboard: '\\x1B[0m'"},
      // A byte-order mark is skipped only where an editor puts it.
      {"volume = 30\n\xEF\xBB\xBFvolume = 30\n", "line 2: unknown setting '\\xEF\\xBB\\xBFvolume'"},
  };
  for (const Case& c : cases) {
    Settings settings;
    settings.volume = 77;
    std::string error;
    EXPECT_FALSE(parse_settings(c.text, settings, error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(settings.volume, 77) << "a damaged file changes no setting";
  }
  // Bytes that are no text at all.
  Settings settings;
  std::string error;
  EXPECT_FALSE(parse_settings(std::string_view("\x7f"
                                               "ELF\0\0\1",
                                               7),
                              settings, error));
}

// The game's keys may change places, as long as no two end on one key.
TEST(Settings, GameKeysMaySwapPlaces) {
  Settings settings;
  std::string error;
  ASSERT_TRUE(parse_settings("key-space = esc\nkey-esc = space\n", settings, error)) << error;
  EXPECT_EQ(settings.keys[keys::index_of(keys::GameKey::space)], (KeyPlace{0x01, false}));
  EXPECT_EQ(settings.keys[keys::index_of(keys::GameKey::escape)], (KeyPlace{0x39, false}));
}

// Whatever became of the file, the game starts; only a file that is missing or understood may
// be written at the end.
TEST(Settings, AFileMissingUnreadableOrDamagedStillStartsTheGame) {
  using Outcome = FileRead::Outcome;
  const std::string path = "/home/a/.config/vortelan/settings.conf";
  Settings english;
  english.language = Language::English;
  struct Case {
    FileRead read;
    Settings settings;
    bool found, writable;
    std::string warning;
  };
  const Case cases[] = {
      {{Outcome::missing, {}}, Settings{}, false, true, ""},
      {{Outcome::read, "language = en\n"}, english, true, true, ""},
      {{Outcome::unreadable, "Permission denied"},
       Settings{},
       false,
       false,
       "vortelan: cannot read the settings in " + path +
           " (Permission denied); starting with the defaults\n"},
      {{Outcome::read, "language = en\n" + std::string(largest_settings_file, '#')},
       Settings{},
       false,
       false,
       "vortelan: cannot read the settings in " + path +
           " (larger than a settings file can be); starting with the defaults\n"},
      {{Outcome::read, "language = en\nvolume = loud\n"},
       Settings{},
       true,
       false,
       "vortelan: " + path +
           ": line 2: volume takes a whole number from 0 to 100; starting with the defaults, and "
           "the file is left as it is\n"},
      // Made read-only by the player: read, and never written.
      {{Outcome::read, "language = en\n", true}, english, true, false, ""},
  };
  for (const Case& c : cases) {
    const LoadedSettings loaded = settings_from_file(c.read, path);
    EXPECT_EQ(loaded.settings, c.settings) << c.warning;
    EXPECT_EQ(loaded.found, c.found) << c.warning;
    EXPECT_EQ(loaded.writable, c.writable) << c.warning;
    EXPECT_EQ(loaded.warning, c.warning);
    EXPECT_EQ(loaded.read_only, c.read.read_only);
  }
  // The largest file there can be is still read.
  const std::string largest = "language = en\n" + std::string(largest_settings_file - 14, '#');
  EXPECT_EQ(settings_from_file({Outcome::read, largest}, path).settings, english);
}

// A change goes where the player would look for it, and nothing else of the file moves.
TEST(Settings, AChangeRewritesOnlyTheLinesOfWhatChanged) {
  Settings before;
  before.volume = 55;
  before.window_width = 640;
  before.window_height = 400;
  Settings louder = before;
  louder.volume = 100;
  Settings full = before;
  full.fullscreen = true;
  full.language = Language::English;
  Settings both = louder;
  both.window_width = 1280;
  both.window_height = 800;
  struct Case {
    const char* text;
    const Settings& after;
    const char* updated;
  };
  const Case cases[] = {
      // Comments, blank lines, spacing and line ends stay; only the value is replaced.
      {"# mine\n\n  volume=55  \r\n# after\n", louder, "# mine\n\n  volume=100  \r\n# after\n"},
      // The last of several lines is the one that counts, and the one changed.
      {"volume = 10\nvolume = 55\n", louder, "volume = 10\nvolume = 100\n"},
      // Values of other lengths before one another, in the file's order, not the program's.
      {"window = 640x400\nvolume = 55\n", both, "window = 1280x800\nvolume = 100\n"},
      // What the file does not set is added at its end, as its lines end.
      {"volume = 55", full, "volume = 55\nfullscreen = yes\nlanguage = en\n"},
      {"volume = 55\r\n", full, "volume = 55\r\nfullscreen = yes\r\nlanguage = en\r\n"},
      {"", full, "fullscreen = yes\nlanguage = en\n"},
      // A line the player changed meanwhile, of a setting the run did not change, stays.
      {"volume = 80\n", full, "volume = 80\nfullscreen = yes\nlanguage = en\n"},
      {"\xEF\xBB\xBFvolume = 55\n", louder, "\xEF\xBB\xBFvolume = 100\n"},
      {"# nothing changed\n", before, "# nothing changed\n"},
  };
  for (const Case& c : cases) {
    const std::string updated = updated_settings(c.text, before, c.after);
    EXPECT_EQ(updated, c.updated) << c.text;
    Settings read;
    std::string error;
    EXPECT_TRUE(parse_settings(updated, read, error)) << error;
  }
}

WindowedOptions parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vortelan");
  std::string error;
  WindowedOptions options =
      parse_options(static_cast<int>(arguments.size()), arguments.data(), error);
  EXPECT_EQ(error, "");
  return options;
}

TEST(Settings, TheCommandLineWinsForItsRunOnly) {
  Settings stored;
  stored.window_width = 1000;
  stored.window_height = 700;
  stored.fullscreen = true;
  stored.volume = 80;
  stored.language = Language::English;
  stored.speaker_filter = model::SpeakerFilter::off;

  // Nothing given: the stored settings as they are.
  EXPECT_EQ(settings_for_run(stored, parse({"--record", "x"})), stored);

  const Settings run =
      settings_for_run(stored, parse({"--scale", "2", "--volume", "10", "--language", "sl",
                                      "--no-pause", "--square-pixels"}));
  EXPECT_EQ(run.scale, 2);
  EXPECT_EQ(run.window_width, 0) << "a scale asked for is the window's size";
  EXPECT_EQ(run.volume, 10);
  EXPECT_EQ(run.language, Language::Slovenian);
  EXPECT_FALSE(run.pause_when_away);
  EXPECT_TRUE(run.square_pixels);
  // What was not given stays as stored.
  EXPECT_TRUE(run.fullscreen);
  EXPECT_EQ(run.speaker_filter, model::SpeakerFilter::off);
}

}  // namespace
}  // namespace vortelan::realtime
