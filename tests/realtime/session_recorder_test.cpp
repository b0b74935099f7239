/*
 * Checks the text a session is recorded as: times in milliseconds, key bytes as commands, and a
 * header of # lines holding the shell command that replays it. One recorder takes a key, a shot
 * and the end in that order, and its string is read between them to see what each changes.
 */
#include "host/realtime/session_recorder.hpp"

#include <gtest/gtest.h>

#include "realtime/fake_system.hpp"

namespace vortelan::realtime {
namespace {

TEST(ScriptTime, MillisecondsWithThreeDecimalsRoundedUpToTheMicrosecond) {
  struct Case {
    std::uint64_t ns;
    const char* text;
  };
  // Rounding to the nearest would turn 54'925'401 ns into 54.925, which lies before the tick.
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
  // A release is the press byte plus 0x80: 0x39 + 0x80 = 0xB9.
  const Case cases[] = {
      {0x39, "down space"}, {0xB9, "up space"}, {0x01, "down esc"}, {0x81, "up esc"},
      {0x02, "down 1"},     {0x82, "up 1"},     {0x03, "down 2"},   {0x83, "up 2"},
      {0xE0, "byte E0"},    {0x1C, "byte 1C"},  {0x00, "byte 00"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_byte_command(c.byte), c.command);
}

TEST(SessionRecorder, TheHeaderSaysTheReplayingCommandWithAShotsFolderOnceThereAreShots) {
  std::string text;
  SessionRecorder recorder(testing::memory_sink(text), "/home/a/my session.txt");
  recorder.key_byte(1'500'000'000, 0x02);
  const std::string without = "vortelan --headless '/home/a/my session.txt'";
  EXPECT_EQ(recorder.replay_command(), without);
  // The command ends in a space here but right at the newline once --shots is added, so the longer
  // command fits without moving the lines below.
  EXPECT_NE(text.find("#   " + without + " "), std::string::npos) << text;
  // The first command, at 1'500'000'000 ns, is written as 1500.000, so the newline before it ends
  // the header.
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
  // Steps from line start to line start; the last step lands at header_length + 1 and ends the
  // loop.
  for (std::size_t at = 0; at < header_length; at = text.find('\n', at) + 1) {
    EXPECT_EQ(text[at], '#');
  }
}

TEST(ShellWord, QuotesOnlyWhatAShellWouldTakeApart) {
  EXPECT_EQ(shell_word("/tmp/a-b_c.txt"), "/tmp/a-b_c.txt");
  EXPECT_EQ(shell_word("a b"), "'a b'");
  // A single quote closes the quoted part, follows as \' and opens a new one.
  EXPECT_EQ(shell_word("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_word("$(rm -rf ~)"), "'$(rm -rf ~)'");
  EXPECT_EQ(shell_word(""), "''");
}

}  // namespace
}  // namespace vortelan::realtime
