/*
 * Checks the size a window starts with and the settings a run leaves behind, each with a table of
 * cases and one loop over it. The first table gives start_window_size a scale, a size left or
 * neither, with the usable screen, and compares the size and the warning. The second gives
 * settings_to_keep the stored settings, those of the run and what happened in the window. The two
 * meet in the same fields: a resize is kept as a width and height with the scale at 0, which a
 * later start takes as the size left.
 */
#include "host/realtime/window_size.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vortelan::realtime {
namespace {

Settings at_scale(int scale) {
  Settings settings;
  settings.scale = scale;
  return settings;
}

// Leaves the scale at its default, since a scale that is set wins over the size left.
Settings left_at(int width, int height) {
  Settings settings;
  settings.window_width = width;
  settings.window_height = height;
  return settings;
}

struct Start {
  const char* what;
  Settings settings;
  Aspect aspect;
  // Empty when the screen is unknown: a scale is then neither lowered nor warned about, so 16
  // gives 5120x3840.
  std::optional<WindowSize> usable;
  WindowSize expected;
  std::string warning;
};

// A scale counts pictures of 320x240, or 320x200 when square. On 1280x1024 a 4:3 picture fits 4
// times each way, so 16 becomes 4. A size left is cut on each side by itself, 2000x300 to
// 1280x300, but one whole picture wins over the screen: 200x100 still gives 320x240.
TEST(StartWindowSize, TheScaleAskedForElseTheSizeLeftElseAComfortableScale) {
  Settings both = at_scale(2);
  both.window_width = 700;
  both.window_height = 500;
  const Start cases[] = {
      {"a scale that fits",
       at_scale(3),
       Aspect::four_by_three,
       WindowSize{1920, 1080},
       {960, 720},
       ""},
      {"a scale too large, lowered with a warning",
       at_scale(16),
       Aspect::four_by_three,
       WindowSize{1280, 1024},
       {1280, 960},
       "vortelan: a scale of 16 does not fit the screen (1280x1024 usable); the window is at "
       "scale 4\n"},
      {"a screen too small for any scale",
       at_scale(5),
       Aspect::square,
       WindowSize{100, 100},
       {320, 200},
       "vortelan: a scale of 5 does not fit the screen (100x100 usable); the window is at scale "
       "1\n"},
      {"a scale on an unknown screen",
       at_scale(16),
       Aspect::four_by_three,
       std::nullopt,
       {5120, 3840},
       ""},
      {"a scale wins over the size left",
       both,
       Aspect::four_by_three,
       WindowSize{1920, 1080},
       {640, 480},
       ""},
      {"the size left",
       left_at(700, 500),
       Aspect::four_by_three,
       WindowSize{1920, 1080},
       {700, 500},
       ""},
      {"the size left, wider than the screen",
       left_at(2000, 300),
       Aspect::square,
       WindowSize{1280, 1024},
       {1280, 300},
       ""},
      {"the size left, lower than a 4:3 picture",
       left_at(320, 200),
       Aspect::four_by_three,
       std::nullopt,
       {320, 240},
       ""},
      {"the size left, on a screen smaller than a picture",
       left_at(700, 500),
       Aspect::four_by_three,
       WindowSize{200, 100},
       {320, 240},
       ""},
      {"comfortable, 4:3",
       Settings{},
       Aspect::four_by_three,
       WindowSize{1920, 1080},
       {1280, 960},
       ""},
      {"comfortable, square", Settings{}, Aspect::square, WindowSize{1920, 1080}, {1280, 800}, ""},
      {"comfortable on an unknown screen",
       Settings{},
       Aspect::four_by_three,
       std::nullopt,
       {640, 480},
       ""},
  };
  for (const Start& c : cases) {
    // A new stream for each case, so that one expected to be silent does not see an earlier
    // warning.
    std::ostringstream warnings;
    const WindowSize size = start_window_size(c.settings, c.aspect, c.usable, warnings);
    EXPECT_EQ(size.width, c.expected.width) << c.what;
    EXPECT_EQ(size.height, c.expected.height) << c.what;
    EXPECT_EQ(warnings.str(), c.warning) << c.what;
  }
}

// Full screen is kept from the end of the run only where that differs from how the run began.
// Stored off, run on and ended on came from the command line, so off is kept.
struct End {
  const char* what;
  bool fullscreen_stored, fullscreen_run, fullscreen_at_end;
  std::optional<WindowSize> resized_to;
  bool fullscreen_kept;
  int scale_kept;
  WindowSize window_kept;
};

TEST(SettingsToKeep, WhatThePlayerChangedInTheWindowButNotTheCommandLine) {
  const End cases[] = {
      {"nothing changed", false, false, false, std::nullopt, false, 3, {0, 0}},
      {"full screen chosen", false, false, true, std::nullopt, true, 3, {0, 0}},
      {"full screen left", true, true, false, std::nullopt, false, 3, {0, 0}},
      {"full screen from the command line", false, true, true, std::nullopt, false, 3, {0, 0}},
      {"full screen left after the command line",
       false,
       true,
       false,
       std::nullopt,
       false,
       3,
       {0, 0}},
      {"resized: the size replaces the scale",
       false,
       false,
       false,
       WindowSize{700, 500},
       false,
       0,
       {700, 500}},
      {"resized below the least size",
       false,
       false,
       false,
       WindowSize{100, 50},
       false,
       0,
       {min_window_width, min_window_height}},
  };
  for (const End& c : cases) {
    Settings stored = at_scale(3);
    stored.fullscreen = c.fullscreen_stored;
    stored.language = Language::English;
    Settings run = stored;
    // The run differs from the stored settings in volume and language too, and neither may come
    // through.
    run.fullscreen = c.fullscreen_run;
    run.volume = 70;  // as from the command line
    run.language = Language::Slovenian;

    const Settings keep = settings_to_keep(stored, run, c.fullscreen_at_end, c.resized_to);
    // Built from the stored settings and compared whole, so a value leaking from the run into
    // another field fails as well.
    Settings expected = stored;
    expected.fullscreen = c.fullscreen_kept;
    expected.scale = c.scale_kept;
    expected.window_width = c.window_kept.width;
    expected.window_height = c.window_kept.height;
    EXPECT_EQ(keep, expected) << c.what;
  }
}

}  // namespace
}  // namespace vortelan::realtime
