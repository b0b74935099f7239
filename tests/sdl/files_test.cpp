// The program's files on a POSIX system: the settings read forgivingly, never waiting, and
// written whole, links kept; screenshots in a folder made for them; what the outputs are.
#include "host/sdl/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "host/realtime/stored_settings.hpp"
#include "host/sdl/system.hpp"
#include "test_files.hpp"

namespace vortelan::sdl {
namespace {

using realtime::format_settings;
using realtime::load_settings;
using realtime::save_settings;
using realtime::Settings;
using realtime::StoredSettings;

void put(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

class SettingsFile : public ::testing::Test {
 protected:
  std::string file() const { return folder_ + "/settings.conf"; }
  // Not there yet, as before a first run.
  const testing::TempDir dir_{"settings"};
  const std::string folder_ = dir_ / "config";
  Files files_{Folders{folder_, folder_ + "/shots"}};
};

TEST_F(SettingsFile, NoneYetGivesTheDefaultsSilentlyAndIsMadeAtTheEnd) {
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  EXPECT_EQ(warnings.str(), "");
  EXPECT_EQ(stored.settings, Settings{});
  Settings changed;
  changed.fullscreen = true;
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, changed, error)) << error;
  EXPECT_EQ(testing::read_file(file()), format_settings(changed));
  EXPECT_EQ(load_settings(files_, warnings).settings, changed);
  EXPECT_FALSE(std::filesystem::exists(file() + ".part"));
}

TEST_F(SettingsFile, ADamagedFileWarnsOnceStartsWithTheDefaultsAndIsLeftAlone) {
  std::filesystem::create_directories(folder_);
  put(file(), "volume = 50\nvolume = loud\n");
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  EXPECT_EQ(warnings.str(), "vortelan: " + file() +
                                ": line 2: volume takes a whole number from 0 to 100; starting "
                                "with the defaults, and the file is left as it is\n");
  EXPECT_EQ(stored.settings, Settings{});
  std::string error;
  EXPECT_TRUE(save_settings(files_, stored, Settings{}, error));
  EXPECT_EQ(testing::read_file(file()), "volume = 50\nvolume = loud\n");
}

// A run that changes nothing writes nothing: the player's comments stay, and so does an edit
// made while the game ran.
TEST_F(SettingsFile, AnUnchangedRunLeavesTheFileAsThePlayerLeftIt) {
  std::filesystem::create_directories(folder_);
  put(file(), "# my own words\nvolume = 50\n");
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  ASSERT_EQ(stored.settings.volume, 50) << warnings.str();
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, stored.settings, error)) << error;
  EXPECT_EQ(testing::read_file(file()), "# my own words\nvolume = 50\n");

  put(file(), "# edited while playing\nvolume = 80\n");
  ASSERT_TRUE(save_settings(files_, stored, stored.settings, error)) << error;
  EXPECT_EQ(testing::read_file(file()), "# edited while playing\nvolume = 80\n");
}

// Whatever is in the file's place, the start goes on at once with the defaults and one warning,
// and nothing is written there at the end.
TEST_F(SettingsFile, AnythingButARegularFileGivesOneWarningAndTheDefaultsWithoutWaiting) {
  struct Case {
    const char* what;
    bool (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }},
      {"a folder", [](const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }},
      // The null device, as a node of the test's own; only where the test may make one.
      {"a device",
       [](const std::string& path) {
         return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (!c.make(file())) {
      ASSERT_STREQ(c.what, "a device") << std::strerror(errno);
      continue;
    }
    std::ostringstream warnings;
    auto loading = std::async(std::launch::async, [&] { return load_settings(files_, warnings); });
    if (loading.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      // Let a reader that waits for a writer go, so that the test can end.
      ::close(::open(file().c_str(), O_WRONLY | O_NONBLOCK));
      ADD_FAILURE() << "the start waits for " << c.what;
    }
    StoredSettings stored = loading.get();
    EXPECT_EQ(stored.settings, Settings{}) << c.what;
    EXPECT_EQ(warnings.str(), "vortelan: cannot read the settings in " + file() + " (it is " +
                                  c.what + ", not a regular file); starting with the defaults\n");
    Settings changed;
    changed.volume = 5;
    std::string error;
    EXPECT_TRUE(save_settings(files_, stored, changed, error)) << error;
    struct stat status {};
    ASSERT_EQ(lstat(file().c_str(), &status), 0);
    EXPECT_FALSE(S_ISREG(status.st_mode)) << c.what << " is still what it was";
  }
}

// Made read-only by the player (for root too), the file is read and never written, and the
// player is told once that a change is not kept.
TEST_F(SettingsFile, AReadOnlyFileIsReadAndNeverWritten) {
  std::filesystem::create_directories(folder_);
  put(file(), "# mine\nvolume = 40\n");
  chmod(file().c_str(), 0444);
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  EXPECT_EQ(warnings.str(), "");
  EXPECT_EQ(stored.settings.volume, 40);
  Settings changed = stored.settings;
  changed.fullscreen = true;
  std::string error;
  EXPECT_FALSE(save_settings(files_, stored, changed, error));
  EXPECT_EQ(error, file() + " is read-only: the settings changed in this run are not kept");
  error.clear();
  changed.volume = 10;
  EXPECT_TRUE(save_settings(files_, stored, changed, error)) << "said once: " << error;
  EXPECT_EQ(testing::read_file(file()), "# mine\nvolume = 40\n");
  struct stat status {};
  ASSERT_EQ(stat(file().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0444u);
}

// A change goes on its own line; the player's comments and order stay.
TEST_F(SettingsFile, AChangeIsWrittenIntoThePlayersOwnFile) {
  std::filesystem::create_directories(folder_);
  put(file(), "# my own words\n\nfullscreen = no\nvolume = 50\n");
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  Settings changed = stored.settings;
  changed.fullscreen = true;
  changed.language = Language::English;
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, changed, error)) << error;
  EXPECT_EQ(testing::read_file(file()),
            "# my own words\n\nfullscreen = yes\nvolume = 50\nlanguage = en\n");
}

TEST_F(SettingsFile, ALinkedFileStaysALinkAndItsTargetIsWritten) {
  std::filesystem::create_directories(folder_);
  put(folder_ + "/kept-elsewhere", format_settings(Settings{}));
  std::filesystem::create_symlink("kept-elsewhere", file());
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  Settings changed;
  changed.volume = 5;
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, changed, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  Settings read;
  ASSERT_TRUE(
      realtime::parse_settings(testing::read_file(folder_ + "/kept-elsewhere"), read, error))
      << error;
  EXPECT_EQ(read, changed);
}

// A link to a file not made yet is what a player who keeps their settings elsewhere makes: the
// file is made where it leads. Where it leads into a folder that is missing, the message says
// which.
TEST_F(SettingsFile, ADanglingLinkIsWrittenThroughOrNamesTheMissingFolder) {
  std::filesystem::create_directories(folder_ + "/kept");
  Settings changed;
  changed.volume = 5;
  std::string error;

  std::filesystem::create_symlink("kept/settings.conf", file());
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  EXPECT_EQ(warnings.str(), "");
  ASSERT_TRUE(save_settings(files_, stored, changed, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(testing::read_file(folder_ + "/kept/settings.conf"), format_settings(changed));

  std::filesystem::remove(file());
  std::filesystem::create_symlink(folder_ + "/gone/away/settings.conf", file());
  stored = load_settings(files_, warnings);
  EXPECT_EQ(warnings.str(), "");
  EXPECT_FALSE(save_settings(files_, stored, changed, error));
  EXPECT_EQ(error, "cannot write " + file() + ": it is a link to " + folder_ +
                       "/gone/away/settings.conf, and the folder " + folder_ +
                       "/gone/away is missing");
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/gone"));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsLeftWholeWithTheReason) {
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files_, warnings);
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, Settings{}, error));
  // The folder taken away under the file: nothing is left half-written, and the reason given.
  std::filesystem::rename(folder_, folder_ + "-moved");
  std::ofstream(folder_) << "a file where the folder was";
  Settings changed;
  changed.volume = 5;
  EXPECT_FALSE(save_settings(files_, stored, changed, error));
  EXPECT_NE(error.find(folder_), std::string::npos) << error;
  EXPECT_EQ(testing::read_file(folder_ + "-moved/settings.conf"), format_settings(Settings{}));
  EXPECT_EQ(testing::read_file(folder_), "a file where the folder was");
  std::filesystem::remove_all(folder_ + "-moved");
}

// The screenshots' folder is made, with those above it, when the first one is saved; a picture
// reads back as the colours of mode 5, pixel for pixel.
TEST_F(SettingsFile, AScreenshotGoesWholeIntoAFolderMadeForIt) {
  std::string error;
  const std::string folder = files_.screenshot_folder(error);
  ASSERT_EQ(folder, folder_ + "/shots") << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // Every colour in every position of a byte, and rows of both banks.
  std::array<std::uint8_t, 0x4000> memory{};
  for (std::size_t i = 0; i < memory.size(); ++i) {
    memory[i] = static_cast<std::uint8_t>(i * 37 + i / 80);
  }
  picture::IndexedScreen colours;
  picture::to_indexed({memory.data(), true}, colours);
  const std::string path = files_.path_in(folder, "shot.png");
  EXPECT_FALSE(files_.exists(path));
  ASSERT_TRUE(files_.write_png(path, {memory.data(), true}, error)) << error;
  EXPECT_TRUE(files_.exists(path));
  const picture::Image image = testing::read_png_rgb(path);
  ASSERT_EQ(image.pixels.size(), colours.size() * 3);
  int wrong = 0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const model::Rgb& want = model::mode5_colours[colours[i]];
    wrong += image.pixels[3 * i] != want.r || image.pixels[3 * i + 1] != want.g ||
             image.pixels[3 * i + 2] != want.b;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1)
      << "nothing half-written beside it";
}

// Two paths are one output when they lead to one file, existing or not yet made.
TEST_F(SettingsFile, PathsToOneFileHaveOneIdentity) {
  std::filesystem::create_directories(folder_ + "/sub");
  put(folder_ + "/a", "a");
  put(folder_ + "/b", "b");
  std::filesystem::create_symlink("a", folder_ + "/link-to-a");
  std::filesystem::create_symlink("sub/new", folder_ + "/link-to-new");
  struct Case {
    std::string one, other;
    bool same;
  };
  const Case cases[] = {
      {folder_ + "/a", folder_ + "/link-to-a", true},
      {folder_ + "/a", folder_ + "/sub/../a", true},
      {folder_ + "/sub/new", folder_ + "/./sub/new", true},
      {folder_ + "/sub/new", folder_ + "/link-to-new", true},
      {folder_ + "/sub", folder_ + "/sub/", true},
      {folder_ + "/a", folder_ + "/b", false},
      {folder_ + "/sub/new", folder_ + "/sub/other", false},
      {folder_ + "/sub/new", folder_ + "/new", false},
  };
  for (const Case& c : cases) {
    const std::string one = files_.identity_of(c.one);
    EXPECT_NE(one, "") << c.one;
    EXPECT_EQ(one == files_.identity_of(c.other), c.same) << c.one << " and " << c.other;
  }
  EXPECT_EQ(files_.identity_of(folder_ + "/missing/x"), "");
}

// Beyond the limit on the size of files, a screenshot is a write error like a full disk: the
// game is not ended by SIGXFSZ, and nothing half-written is left.
TEST_F(SettingsFile, AScreenshotBeyondTheSizeLimitIsAWriteErrorAndLeavesNothing) {
  std::filesystem::create_directories(folder_ + "/shots");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As the program sets itself up for a run, then as F12 writes.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    System system(Folders{folder_, folder_ + "/shots"});
    system.begin();
    std::array<std::uint8_t, 0x4000> memory{};
    for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 37);
    std::string error;
    const bool written =
        system.files().write_png(folder_ + "/shots/shot.png", {memory.data(), true}, error);
    system.close_display();
    _exit(!written && error.find("File too large") != std::string::npos ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with EFBIG";
  EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/shots"));
}

}  // namespace
}  // namespace vortelan::sdl
