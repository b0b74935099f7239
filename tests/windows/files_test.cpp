// The files the program keeps on Windows: the settings, read forgivingly and written whole,
// a read-only file left as it is; recordings, put in place only at their end; what paths name
// one file; errors in the system's words.
#include "host/windows/files.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/realtime/stored_settings.hpp"
#include "host/windows/file_identity.hpp"
#include "host/windows/kept_file.hpp"
#include "host/windows/recording_file.hpp"
#include "host/windows/system_error.hpp"
#include "support/files.hpp"

namespace vortelan::windows {
namespace {

namespace fs = std::filesystem;

using realtime::load_settings;
using realtime::save_settings;
using realtime::StoredSettings;

class Files : public ::testing::Test {
 protected:
  static std::string contents(const fs::path& path) { return testing::read_file(path.string()); }
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  const testing::TempDir dir_{"files"};
  const fs::path folder_ = dir_.path();
};

TEST_F(Files, SettingsAreRememberedInAFileMadeWithItsFolder) {
  const fs::path settings = folder_ / "Vortelan";
  std::ostringstream warnings;
  windows::Files files(settings.wstring());
  StoredSettings stored = load_settings(files, warnings);
  EXPECT_EQ(stored.settings, realtime::Settings{});
  EXPECT_TRUE(stored.writable);
  EXPECT_EQ(warnings.str(), "");

  realtime::Settings changed;
  changed.fullscreen = true;
  changed.language = Language::English;
  std::string error;
  ASSERT_TRUE(save_settings(files, stored, changed, error)) << error;
  EXPECT_NE(contents(settings / "settings.conf").find("fullscreen = yes"), std::string::npos);
  EXPECT_EQ(load_settings(files, warnings).settings, changed);
  // Only the file itself is left: nothing half-written beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(settings), fs::directory_iterator()), 1);
}

TEST_F(Files, ADamagedSettingsFileGivesTheDefaultsAndOneWarningAndIsLeftAsItIs) {
  const std::string damaged = "fullscreen = yes\nvolume = loud\n";
  std::ofstream(folder_ / "settings.conf", std::ios::binary) << damaged;
  std::ostringstream warnings;
  windows::Files files(folder_.wstring());
  StoredSettings stored = load_settings(files, warnings);
  EXPECT_EQ(stored.settings, realtime::Settings{});
  EXPECT_FALSE(stored.writable);
  const std::string said = warnings.str();
  EXPECT_NE(said.find("settings.conf"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  realtime::Settings changed;
  changed.scale = 3;
  std::string error;
  EXPECT_TRUE(save_settings(files, stored, changed, error));
  EXPECT_EQ(contents(folder_ / "settings.conf"), damaged);
}

// A first run makes the file, so that the player finds it to edit; a run that changes nothing
// then leaves it as the player left it, comments and all.
TEST_F(Files, AFirstRunMakesTheSettingsFileAndAnUnchangedRunLeavesItAlone) {
  windows::Files files(folder_.wstring());
  std::ostringstream warnings;
  StoredSettings first = load_settings(files, warnings);
  std::string error;
  ASSERT_TRUE(save_settings(files, first, first.settings, error)) << error;
  EXPECT_EQ(contents(folder_ / "settings.conf"), realtime::format_settings(first.settings));
  EXPECT_EQ(entries(), 1u);

  std::ofstream(folder_ / "settings.conf", std::ios::binary) << "# mine\nvolume = 40\n";
  StoredSettings edited = load_settings(files, warnings);
  ASSERT_EQ(edited.settings.volume, 40) << warnings.str();
  ASSERT_TRUE(save_settings(files, edited, edited.settings, error)) << error;
  EXPECT_EQ(contents(folder_ / "settings.conf"), "# mine\nvolume = 40\n");
}

// Made read-only by the player, the file is read and never replaced: their comment stays, and
// they are told once that a change is not kept.
TEST_F(Files, AReadOnlySettingsFileIsReadAndNeverWritten) {
  const fs::path path = folder_ / "settings.conf";
  std::ofstream(path, std::ios::binary) << "# mine\nvolume = 40\n";
  ASSERT_NE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY), 0);
  windows::Files files(folder_.wstring());
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files, warnings);
  EXPECT_EQ(warnings.str(), "");
  EXPECT_EQ(stored.settings.volume, 40);
  realtime::Settings changed = stored.settings;
  changed.fullscreen = true;
  std::string error;
  EXPECT_FALSE(save_settings(files, stored, changed, error));
  EXPECT_EQ(error, path.string() + " is read-only: the settings changed in this run are not kept");
  EXPECT_EQ(contents(path), "# mine\nvolume = 40\n");
  EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  // Nor by a write asked for directly.
  EXPECT_FALSE(write_kept_file(path.wstring(), "volume = 1\n", error));
  EXPECT_EQ(contents(path), "# mine\nvolume = 40\n");
  EXPECT_EQ(entries(), 1u);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A folder in the file's place is said to be one, and is left; every other failure is told
// in the system's words, never as a bare number.
TEST_F(Files, FailuresAreToldInTheSystemsWords) {
  fs::create_directories(folder_ / "settings.conf");
  windows::Files files(folder_.wstring());
  std::ostringstream warnings;
  StoredSettings stored = load_settings(files, warnings);
  EXPECT_EQ(warnings.str(), "vortelan: cannot read the settings in " +
                                (folder_ / "settings.conf").string() +
                                " (it is a folder, not a regular file); starting with the "
                                "defaults\n");
  realtime::Settings changed;
  changed.volume = 5;
  std::string error;
  EXPECT_TRUE(save_settings(files, stored, changed, error));
  EXPECT_TRUE(fs::is_directory(folder_ / "settings.conf"));

  // A file where the settings' folder should be.
  std::ofstream(folder_ / "in-the-way") << "x";
  EXPECT_FALSE(write_kept_file((folder_ / "in-the-way" / "settings.conf").wstring(), "", error));
  EXPECT_EQ(error, "cannot make the folder " + (folder_ / "in-the-way").string() +
                       " (a file of that name is in the way)");
  // No folder at all to make it in.
  EXPECT_FALSE(write_kept_file(L"Q:\\nowhere\\settings.conf", "", error));
  EXPECT_EQ(error.find("(error"), std::string::npos) << error;

  const std::string denied = system_message(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(denied.empty());
  EXPECT_FALSE(denied.starts_with("error ")) << denied;
  EXPECT_FALSE(denied.ends_with(".") || denied.ends_with("\n")) << denied;
  // A number the system has no words for is given as it is.
  EXPECT_EQ(system_message(0xDEADBEEF), "error 0xDEADBEEF");
}

// Two paths are one output when they name one file: through another spelling, or a name that
// differs only in case, as the file system compares names.
TEST_F(Files, PathsToOneFileHaveOneIdentity) {
  std::ofstream(folder_ / "a") << "a";
  std::ofstream(folder_ / "b") << "b";
  const std::wstring folder = folder_.wstring();
  struct Case {
    std::wstring one, other;
    bool same;
  };
  const Case cases[] = {
      {folder + L"\\a", folder + L"\\.\\a", true},
      {folder + L"\\a", folder + L"\\A", true},
      {folder + L"\\new.conf", folder + L"\\NEW.Conf", true},
      {folder + L"\\new.conf", folder + L"/x/../new.conf", true},
      {folder + L"\\a", folder + L"\\b", false},
      {folder + L"\\new.conf", folder + L"\\other.conf", false},
      {folder, folder + L"\\", true},
  };
  for (const Case& c : cases) {
    const std::string one = file_identity(c.one);
    EXPECT_NE(one, "");
    EXPECT_EQ(one == file_identity(c.other), c.same);
  }
  EXPECT_EQ(file_identity(folder + L"\\missing\\x"), "");
}

TEST_F(Files, ARecordingAppearsOnlyAtItsEndAndReplacesAnOlderOne) {
  const fs::path path = folder_ / "session.script";
  std::ofstream(path, std::ios::binary) << "an older recording\n";
  std::string error;
  auto recorder = windows::record_to_file(path.string(), error);
  ASSERT_TRUE(recorder) << error;
  recorder->key_byte(1'500'000, 0x39);
  recorder->shot(2'000'000, "vortelan-20261223-120000");
  EXPECT_EQ(contents(path), "an older recording\n");
  EXPECT_EQ(entries(), 2u);
  ASSERT_TRUE(recorder->finish(3'000'000, error)) << error;
  const std::string text = contents(path);
  EXPECT_NE(text.find("1.500 down space\n2.000 shot vortelan-20261223-120000\n3.000 end\n"),
            std::string::npos)
      << text;
  // Once it holds a shot, its header says the command that replays it with a shots folder.
  EXPECT_NE(text.find("--shots"), std::string::npos) << text;
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Files, ARecordingIntoAFolderIsRefusedAtOnce) {
  std::string error;
  EXPECT_FALSE(windows::record_to_file(folder_.string(), error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_FALSE(windows::record_to_file((folder_ / "missing" / "a.script").string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(entries(), 0u);
}

}  // namespace
}  // namespace vortelan::windows
