#include "host/realtime/session_recorder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/realtime/recording_file.hpp"
#include "support/files.hpp"

namespace vortelan::realtime {
namespace {

bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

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
  const Case cases[] = {
      {0x39, "down space"}, {0xB9, "up space"}, {0x01, "down esc"}, {0x81, "up esc"},
      {0x02, "down 1"},     {0x82, "up 1"},     {0x03, "down 2"},   {0x83, "up 2"},
      {0xE0, "byte E0"},    {0x1C, "byte 1C"},  {0x00, "byte 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_byte_command(c.byte), c.command);
}

// A sink that keeps what it is given, as a file would hold it.
class MemorySink final : public RecordingSink {
 public:
  explicit MemorySink(std::string& text) : text_(text) {}
  bool write(std::string_view text) override {
    text_ += text;
    return true;
  }
  bool write_over_start(std::string_view text) override {
    text_.replace(0, text.size(), text);
    return true;
  }
  bool commit(std::string&) override { return true; }
  std::string error() const override { return {}; }

 private:
  std::string& text_;
};

TEST(SessionRecorder, TheHeaderSaysTheReplayingCommandWithAShotsFolderOnceThereAreShots) {
  std::string text;
  SessionRecorder recorder(std::make_unique<MemorySink>(text), "/home/a/my session.txt");
  recorder.key_byte(1'500'000'000, 0x02);
  const std::string without = "vortelan --headless '/home/a/my session.txt'";
  EXPECT_EQ(recorder.replay_command(), without);
  EXPECT_NE(text.find("#   " + without + " "), std::string::npos) << text;
  const std::size_t header_length = text.find("\n1500");

  recorder.shot(2'000'000'000, "vortelan-20240101-120000");
  const std::string with = without + " --shots '/home/a/my session-shots'";
  EXPECT_EQ(recorder.replay_command(), with);
  EXPECT_NE(text.find("#   " + with + "\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n1500"), header_length) << "the header keeps its length";
  std::string error;
  ASSERT_TRUE(recorder.finish(3'000'000'000, error));
  EXPECT_EQ(text.substr(header_length),
            "\n1500.000 down 1\n2000.000 shot vortelan-20240101-120000\n3000.000 end\n");
  for (std::size_t at = 0; at < header_length; at = text.find('\n', at) + 1) {
    EXPECT_EQ(text[at], '#');
  }
}

TEST(ShellWord, QuotesOnlyWhatAShellWouldTakeApart) {
  EXPECT_EQ(shell_word("/tmp/a-b_c.txt"), "/tmp/a-b_c.txt");
  EXPECT_EQ(shell_word("a b"), "'a b'");
  EXPECT_EQ(shell_word("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_word("$(rm -rf ~)"), "'$(rm -rf ~)'");
  EXPECT_EQ(shell_word(""), "''");
}

TEST(RecordToFile, TheFileAppearsOnlyWhenCompleteAndEndsInEnd) {
  const testing::TempDir dir("recorder");
  const std::string path = dir / "complete.txt";
  std::string error;
  auto recorder = record_to_file(path, error);
  ASSERT_NE(recorder, nullptr) << error;
  recorder->key_byte(1'500'000'000, 0x02);
  recorder->key_byte(1'612'345'001, 0x82);
  EXPECT_FALSE(exists(path));
  ASSERT_TRUE(recorder->finish(3'000'000'000, error)) << error;
  const std::string text = testing::read_file(path);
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
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(RecordToFile, ATargetThatCanNeverBeWrittenRefusesAtOnce) {
  const testing::TempDir dir("recorder");
  const std::string folder = dir.path();
  std::string error;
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
  auto recorder = record_to_file(folder + "/session.txt", error);
  ASSERT_NE(recorder, nullptr) << error;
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
  const std::string kept = error.substr(at + kept_in.size());
  EXPECT_TRUE(testing::read_file(kept).ends_with("0.001 down space\n0.002 end\n")) << kept;
  EXPECT_EQ(testing::read_file(path + "/keep"), "x");
}

}  // namespace
}  // namespace vortelan::realtime
