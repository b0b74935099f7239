// The program's files on a POSIX system: the settings read forgivingly and written whole,
// links kept; screenshots in a folder made for them.
#include "host/sdl/files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/realtime/stored_settings.hpp"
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
  const StoredSettings stored = load_settings(files_, warnings);
  ASSERT_EQ(stored.settings.volume, 50) << warnings.str();
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, stored.settings, error)) << error;
  EXPECT_EQ(testing::read_file(file()), "# my own words\nvolume = 50\n");

  put(file(), "# edited while playing\nvolume = 80\n");
  ASSERT_TRUE(save_settings(files_, stored, stored.settings, error)) << error;
  EXPECT_EQ(testing::read_file(file()), "# edited while playing\nvolume = 80\n");
}

TEST_F(SettingsFile, AnUnreadableFileWarnsOnceAndStartsWithTheDefaults) {
  std::filesystem::create_directories(file());  // a folder where the file should be
  std::ostringstream warnings;
  const StoredSettings stored = load_settings(files_, warnings);
  EXPECT_EQ(stored.settings, Settings{});
  const std::string said = warnings.str();
  EXPECT_TRUE(said.starts_with("vortelan: cannot read the settings in " + file() + " (")) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  std::string error;
  EXPECT_TRUE(save_settings(files_, stored, Settings{}, error));
  EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(SettingsFile, ALinkedFileStaysALinkAndItsTargetIsWritten) {
  std::filesystem::create_directories(folder_);
  put(folder_ + "/kept-elsewhere", format_settings(Settings{}));
  std::filesystem::create_symlink("kept-elsewhere", file());
  std::ostringstream warnings;
  const StoredSettings stored = load_settings(files_, warnings);
  Settings changed;
  changed.volume = 5;
  std::string error;
  ASSERT_TRUE(save_settings(files_, stored, changed, error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(file()));
  EXPECT_EQ(testing::read_file(folder_ + "/kept-elsewhere"), format_settings(changed));
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenIsLeftWholeWithTheReason) {
  std::ostringstream warnings;
  const StoredSettings stored = load_settings(files_, warnings);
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

}  // namespace
}  // namespace vortelan::sdl
