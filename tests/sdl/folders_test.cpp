#include "host/sdl/folders.hpp"

#include <gtest/gtest.h>

namespace vortelan::sdl {
namespace {

TEST(XdgFolders, SettingsGoUnderTheConfigHome) {
  EXPECT_EQ(settings_folder({"/home/a", "/cfg", "", ""}), "/cfg/vortelan");
  EXPECT_EQ(settings_folder({"/home/a", "", "", ""}), "/home/a/.config/vortelan");
  // A relative XDG_CONFIG_HOME is not to be used.
  EXPECT_EQ(settings_folder({"/home/a", "cfg", "", ""}), "/home/a/.config/vortelan");
  EXPECT_EQ(settings_folder({"", "", "", ""}), "");
}

TEST(XdgFolders, ScreenshotsGoToThePicturesFolder) {
  struct Case {
    Environment environment;
    const char* folder;
  };
  const Case cases[] = {
      {{"/home/a", "", "/pics/", ""}, "/pics/Vortelan"},
      {{"/home/a", "", "", "XDG_PICTURES_DIR=\"$HOME/Slike\"\n"}, "/home/a/Slike/Vortelan"},
      // The environment wins over the file, and the file's last line over its earlier ones.
      {{"/home/a", "", "/pics", "XDG_PICTURES_DIR=\"$HOME/Slike\"\n"}, "/pics/Vortelan"},
      {{"/home/a", "", "",
        "# x\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\""},
       "/b/Vortelan"},
      // No pictures folder, or the home itself (the convention's "none"): ~/Pictures.
      {{"/home/a", "", "", ""}, "/home/a/Pictures/Vortelan"},
      {{"/home/a", "", "", "XDG_PICTURES_DIR=\"$HOME/\"\n"}, "/home/a/Pictures/Vortelan"},
      {{"/home/a", "", "relative", "XDG_PICTURES_DIR=relative\n"}, "/home/a/Pictures/Vortelan"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screenshots_folder(c.environment), c.folder) << c.environment.user_dirs_file;
  }
}

}  // namespace
}  // namespace vortelan::sdl
