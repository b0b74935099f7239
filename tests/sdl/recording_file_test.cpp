// Recordings into files of a POSIX system, through the safe outputs.
#include "host/sdl/recording_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/files.hpp"

namespace vortelan::sdl {
namespace {

// stat follows links, so a link whose target is missing counts as absent.
bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

TEST(RecordToFile, TheFileAppearsOnlyWhenCompleteAndEndsInEnd) {
  const testing::TempDir dir("recorder");
  const std::string path = dir / "complete.txt";
  std::string error;
  auto recorder = record_to_file(path, error);
  ASSERT_NE(recorder, nullptr) << error;
  recorder->key_byte(1'500'000'000, 0x02);
  // The time is a little over 1612.345 ms and is expected as 1612.346 below, so part of a
  // microsecond counts up. 0x82 is 0x02 with the top bit set, the release of the same key.
  recorder->key_byte(1'612'345'001, 0x82);
  EXPECT_FALSE(exists(path));
  ASSERT_TRUE(recorder->finish(3'000'000'000, error)) << error;
  const std::string text = testing::read_file(path);
  // Compared from the first event on, whatever precedes it. If that line were missing, find would
  // give npos and substr would throw, which also fails the test.
  EXPECT_EQ(text.substr(text.find("\n1500")), "\n1500.000 down 1\n1612.346 up 1\n3000.000 end\n");
  EXPECT_NE(text.find("vortelan --headless " + path), std::string::npos) << text;
}

TEST(RecordToFile, AnUnfinishedRecordingLeavesNoFileBehind) {
  const testing::TempDir dir("recorder");
  const std::string folder = dir.path();
  std::string error;
  {
    auto recorder = record_to_file(folder + "/session.txt", error);
    ASSERT_NE(recorder, nullptr) << error;
    recorder->key_byte(1'000, 0x39);
  }
  // The recorder is gone by now, since the block above ended without finish(); nothing may remain,
  // under the final name or a temporary one.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(RecordToFile, ATargetThatCanNeverBeWrittenRefusesAtOnce) {
  const testing::TempDir dir("recorder");
  const std::string folder = dir.path();
  std::string error;
  // The refusal has to come from record_to_file itself, with the path and the system's reason in
  // the error, before any key byte is given.
  EXPECT_EQ(record_to_file(folder, error), nullptr);
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_EQ(record_to_file(folder + "/no-such-folder/session.txt", error), nullptr);
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing was made";
}

TEST(RecordToFile, ALinkPlantedAtThePartialNameIsLeftAloneAndItsTargetUntouched) {
  const testing::TempDir dir("recorder");
  const std::string folder = dir.path();
  std::ofstream(folder + "/precious") << "mine";
  std::filesystem::create_symlink("precious", folder + "/session.txt.part");
  std::string error;
  // The taken name must not stop the recording: it still has to start, finish and end up in
  // session.txt.
  auto recorder = record_to_file(folder + "/session.txt", error);
  ASSERT_NE(recorder, nullptr) << error;
  // 1'000 ns is 0.001 ms, hence the 0.001 in the expected text.
  recorder->key_byte(1'000, 0x39);
  ASSERT_TRUE(recorder->finish(2'000, error)) << error;
  EXPECT_EQ(testing::read_file(folder + "/precious"), "mine");
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/session.txt.part"));
  EXPECT_TRUE(
      testing::read_file(folder + "/session.txt").ends_with("0.001 down space\n0.002 end\n"));
}

TEST(RecordToFile, AFinishThatCannotPutTheFileInPlaceKeepsWhatWasPlayedAndNamesIt) {
  const testing::TempDir dir("recorder");
  const std::string folder = dir.path();
  const std::string path = folder + "/session.txt";
  std::string error;
  auto recorder = record_to_file(path, error);
  ASSERT_NE(recorder, nullptr) << error;
  recorder->key_byte(1'000, 0x39);
  // Something else takes the name while the game plays: a folder, with a file in it.
  std::filesystem::create_directories(path);
  std::ofstream(path + "/keep") << "x";
  EXPECT_FALSE(recorder->finish(2'000, error));
  const std::string kept_in = "what was written is kept in ";
  const auto at = error.find(kept_in);
  ASSERT_NE(at, std::string::npos) << error;
  // The message has to end with the path alone, since the rest of it is opened as a file name.
  const std::string kept = error.substr(at + kept_in.size());
  EXPECT_TRUE(testing::read_file(kept).ends_with("0.001 down space\n0.002 end\n")) << kept;
  EXPECT_EQ(testing::read_file(path + "/keep"), "x");
}

}  // namespace
}  // namespace vortelan::sdl
