/*
 * Checks the recorder's two text formatters against tables and its file handling on real files. A
 * recording grows under the target path plus ".part" and takes the target name only when finish
 * succeeds, so the tests look at both names. Event times go in as nanoseconds and come out as
 * milliseconds. Failures show as a null pointer from create or false from finish, with the reason
 * in the error string.
 */
#include "host/desktop/session_recorder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "desktop/scratch.hpp"

namespace vortelan::desktop {
namespace {

std::string contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// True for a folder as well as a file; any failure of stat counts as absent.
bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// Rounding up never puts an event before its real time: 54,925,401 ns becomes 54.926, still past
// the tick, where rounding down would give 54.925 and fall before it.
TEST(ScriptTime, MillisecondsWithThreeDecimalsRoundedUpToTheMicrosecond) {
  struct Case {
    std::uint64_t ns;
    const char* text;
  };
  const Case cases[] = {
      {0, "0.000"},
      {1, "0.001"},  // a nanosecond past a microsecond is the next microsecond
      {999, "0.001"},
      {1'000, "0.001"},
      {1'001, "0.002"},
      {54'925'401, "54.926"},  // just after tick 1, which falls at 54,925,401 ns
      {54'925'000, "54.925"},
      {999'999'999, "1000.000"},
      {123'456'789'000, "123456.789"},
      {360'000'000'000'000, "360000000.000"},  // 100 hours
  };
  for (const Case& c : cases) EXPECT_EQ(script_time(c.ns), c.text) << c.ns;
}

TEST(KeyByteCommand, NamesTheGamesKeysAndGivesOtherBytesInHex) {
  struct Case {
    std::uint8_t byte;
    const char* command;
  };
  // A release is the press code with bit 7 set: 0x39 and 0xB9 are the same key.
  const Case cases[] = {
      {0x39, "down space"}, {0xB9, "up space"}, {0x01, "down esc"}, {0x81, "up esc"},
      {0x02, "down 1"},     {0x82, "up 1"},     {0x03, "down 2"},   {0x83, "up 2"},
      {0xE0, "byte E0"},    {0x1C, "byte 1C"},  {0x00, "byte 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_byte_command(c.byte), c.command);
}

TEST(SessionRecorder, TheFileAppearsOnlyWhenCompleteAndEndsInEnd) {
  const std::string path = testing::scratch_path("recorder-complete.txt");
  // A file left by an earlier run with the same process id would fail the check made before
  // finish.
  std::remove(path.c_str());
  std::string error;
  auto recorder = SessionRecorder::create(path, error);
  ASSERT_NE(recorder, nullptr) << error;
  recorder->key_byte(1'500'000'000, 0x02);
  recorder->key_byte(1'612'345'001, 0x82);
  recorder->shot(2'000'000'000, "vortelan-20240101-120000");
  EXPECT_FALSE(exists(path));
  ASSERT_TRUE(recorder->finish(3'000'000'000, error)) << error;
  EXPECT_FALSE(exists(path + ".part"));
  const std::string text = contents(path);
  // After the comment lines at the top, the commands.
  EXPECT_EQ(text.substr(text.find("\n1500")),
            "\n1500.000 down 1\n1612.346 up 1\n2000.000 shot vortelan-20240101-120000\n"
            "3000.000 end\n");
  // Looks at the first character of each header line, stepping to just past the next newline; the
  // newline before 1500 takes the index beyond the bound and ends the loop.
  for (std::size_t at = 0; at < text.find("\n1500"); at = text.find('\n', at) + 1) {
    EXPECT_EQ(text[at], '#');
  }
  std::remove(path.c_str());
}

TEST(SessionRecorder, AnUnfinishedRecordingLeavesNoFileBehind) {
  const std::string path = testing::scratch_path("recorder-unfinished.txt");
  std::string error;
  {
    // Leaving this scope destroys the recorder without a finish, which must remove the .part file
    // too.
    auto recorder = SessionRecorder::create(path, error);
    ASSERT_NE(recorder, nullptr) << error;
    recorder->key_byte(1'000, 0x39);
  }
  EXPECT_FALSE(exists(path));
  EXPECT_FALSE(exists(path + ".part"));
}

TEST(SessionRecorder, SaysWhyWhenTheFileCannotBeWritten) {
  std::string error;
  EXPECT_EQ(SessionRecorder::create("/nonexistent-folder/session.txt", error), nullptr);
  EXPECT_NE(error.find("/nonexistent-folder/session.txt.part"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(SessionRecorder, AFinishThatCannotPutTheFileInPlaceFailsAndCleansUp) {
  const std::string folder = testing::scratch_path("recorder-target-is-folder");
  mkdir(folder.c_str(), 0755);
  const std::string inner = folder + "/keep";
  std::ofstream(inner) << "x";
  std::string error;
  // This succeeds because the .part file lies beside the folder, not in it; the clash comes only
  // when finish puts it in place.
  auto recorder = SessionRecorder::create(folder, error);
  ASSERT_NE(recorder, nullptr) << error;
  EXPECT_FALSE(recorder->finish(0, error));
  EXPECT_NE(error.find(folder), std::string::npos) << error;
  EXPECT_FALSE(exists(folder + ".part"));
  EXPECT_TRUE(exists(inner));
  // rmdir removes only an empty folder, so the inner file goes first.
  std::remove(inner.c_str());
  rmdir(folder.c_str());
}

}  // namespace
}  // namespace vortelan::desktop
