#include "host/sdl/folders.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "support/files.hpp"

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

// The folders' file is read as the settings are: a FIFO in its place never holds up the start,
// and gives one warning that says where the screenshots go instead.
TEST(XdgFolders, AFoldersFileThatIsNoFileGivesOneWarningAndThePicturesFolder) {
  const testing::TempDir dir("user-dirs");
  const std::string config = dir.path().string();
  const std::string file = config + "/user-dirs.dirs";
  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  Environment environment{"/home/a", "", "", ""};
  auto reading = std::async(std::launch::async, [&] { read_user_dirs(config, environment); });
  if (reading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
    ::close(::open(file.c_str(), O_WRONLY | O_NONBLOCK));
    ADD_FAILURE() << "the start waits for the FIFO";
  }
  reading.get();
  EXPECT_EQ(environment.user_dirs_problem,
            "cannot read " + file + " (it is a FIFO, not a regular file)");
  const Folders folders = folders_of(environment);
  EXPECT_EQ(folders.screenshots, "/home/a/Pictures/Vortelan");
  EXPECT_EQ(folders.warning, "vortelan: cannot read " + file +
                                 " (it is a FIFO, not a regular file); screenshots go in "
                                 "/home/a/Pictures/Vortelan\n");
  // Not needed when the environment names the pictures folder.
  environment.pictures = "/pics";
  EXPECT_EQ(folders_of(environment).warning, "");

  std::filesystem::remove(file);
  std::ofstream(file) << "XDG_PICTURES_DIR=\"$HOME/Slike\"\n";
  environment.pictures.clear();
  read_user_dirs(config, environment);
  EXPECT_EQ(environment.user_dirs_problem, "");
  EXPECT_EQ(folders_of(environment).screenshots, "/home/a/Slike/Vortelan");
  EXPECT_EQ(folders_of(environment).warning, "");
}

}  // namespace
}  // namespace vortelan::sdl
