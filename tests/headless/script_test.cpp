#include "host/headless/script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace vortelan::headless {
namespace {

using Kind = model::TimedCommand::Kind;

struct Good {
  std::string text;
  std::uint64_t time_ns;
  Kind kind;
  std::uint8_t byte;
  std::string name;
};

TEST(ScriptReader, ReadsEachCommand) {
  const Good cases[] = {
      {"0 down space", 0, Kind::key_byte, 0x39, ""},
      {"1500.25 up esc", 1'500'250'000, Kind::key_byte, 0x81, ""},
      {"  12.5\tdown\t1   # a comment", 12'500'000, Kind::key_byte, 0x02, ""},
      {"7.001 up 2\r\n", 7'001'000, Kind::key_byte, 0x83, ""},
      {"8 byte e0", 8'000'000, Kind::key_byte, 0xE0, ""},
      {"008 byte 9F", 8'000'000, Kind::key_byte, 0x9F, ""},
      {"9 shot Title_2-b", 9'000'000, Kind::shot, 0, "Title_2-b"},
      {"360000000.000 end", 360'000'000'000'000, Kind::end, 0, ""},
  };
  for (const Good& c : cases) {
    const auto read = read_script(c.text);
    ASSERT_TRUE(std::holds_alternative<Script>(read)) << c.text;
    const Script& script = std::get<Script>(read);
    ASSERT_EQ(script.commands.size(), 1u) << c.text;
    const model::TimedCommand& command = script.commands[0];
    EXPECT_EQ(command.time_ns, c.time_ns) << c.text;
    EXPECT_EQ(command.kind, c.kind) << c.text;
    EXPECT_EQ(command.byte, c.byte) << c.text;
    EXPECT_EQ(command.name, c.name) << c.text;
  }
}

TEST(ScriptReader, KeepsTheOrderOfCommandsAtOneTimeAndSkipsBlankLines) {
  const auto read =
      read_script("# start\n\n10 shot a\r\n   \n10 down 1\n\t# more\n20 end\n30 up 1");
  ASSERT_TRUE(std::holds_alternative<Script>(read));
  const Script& script = std::get<Script>(read);
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(script.commands[0].kind, Kind::shot);
  EXPECT_EQ(script.commands[1].byte, 0x02);
  EXPECT_EQ(script.commands[2].kind, Kind::end);
  EXPECT_EQ(script.first_shot_line, 3);
  EXPECT_EQ(script.last_time_ns, 30'000'000u);
  EXPECT_TRUE(std::get<Script>(read_script("")).commands.empty());
}

struct Bad {
  std::string text;
  int line;
  std::string message;
};

// The script is refused at the line, with a message that holds the words.
template <typename Read>
void expect_refused(const Bad& c, const Read& read) {
  ASSERT_TRUE(std::holds_alternative<ScriptError>(read)) << c.text;
  const ScriptError& error = std::get<ScriptError>(read);
  EXPECT_EQ(error.line, c.line) << c.text;
  EXPECT_NE(error.message.find(c.message), std::string::npos)
      << c.text << " gave: " << error.message;
}

TEST(ScriptReader, NamesTheFirstWrongLineAndWhatIsWrong) {
  const std::string long_name(65, 'a');
  const Bad cases[] = {
      {"abc down 1", 1, "bad time 'abc': expected milliseconds such as 1500 or 1500.25"},
      {"# header\n\n1.2345 down 1", 3, "time '1.2345' has more than three digits after the point"},
      {"1. down 1", 1, "bad time '1.'"},
      {".5 down 1", 1, "bad time '.5'"},
      {"-1 down 1", 1, "bad time '-1'"},
      {"1e3 down 1", 1, "bad time '1e3'"},
      {"360000000.001 end", 1,
       "time '360000000.001' is beyond the limit of 360000000 ms (100 hours)"},
      {"99999999999999999999999 end", 1, "is beyond the limit"},
      {"10 down 1\n5 up 1", 2, "time '5' comes before the previous command's '10'"},
      {"10", 1, "a time must be followed by a command: down, up, byte, shot or end"},
      {"10 jump", 1, "unknown command 'jump': expected down, up, byte, shot or end"},
      {"10 DOWN 1", 1, "unknown command 'DOWN'"},
      {"10 down", 1, "down needs a key: space, esc, 1 or 2"},
      {"10 up enter", 1, "unknown key 'enter': expected space, esc, 1 or 2"},
      {"10 down Space", 1, "unknown key 'Space'"},
      {"10 down 1\r\r\n", 1, "unknown key '1\\x0D'"},
      {"10 down \xC5\xBE", 1, "unknown key '\\xC5\\xBE'"},
      {"10 byte", 1, "byte needs a scan code of two hex digits, such as 39"},
      {"10 byte 3", 1, "bad byte '3': expected two hex digits, such as 39"},
      {"10 byte 123", 1, "bad byte '123'"},
      {"10 byte 0x", 1, "bad byte '0x'"},
      {"10 shot", 1, "shot needs a name of letters, digits, - and _"},
      {"10 shot a.b", 1, "shot name 'a.b' may hold only letters, digits, - and _"},
      {"10 shot ../x", 1, "may hold only letters"},
      {"10 shot " + long_name, 1, "is longer than 64 characters"},
      {"10 shot a\n20 shot a", 2, "shot name 'a' is already used on line 1"},
      {"10 end now", 1, "unexpected 'now' after the end command"},
      {"10 down 1 2", 1, "unexpected '2' after the down command"},
      {"10 shot a b", 1, "unexpected 'b' after the shot command"},
  };
  for (const Bad& c : cases) {
    expect_refused(c, read_script(c.text));
    expect_refused(c, check_script(c.text));
  }
  EXPECT_TRUE(std::holds_alternative<Script>(read_script("10 shot " + std::string(64, 'z'))));
}

// A repeated shot name is found only once every line is read, yet the first wrong line wins
// whichever it is.
TEST(ScriptReader, ARepeatedShotNameAndAWrongLineGiveTheEarlierLine) {
  const Bad cases[] = {
      {"10 shot a\n20 shot a\n30 jump", 2, "shot name 'a' is already used on line 1"},
      {"10 shot a\n20 jump\n30 shot a", 2, "unknown command 'jump'"},
      {"1 shot b\n2 shot a\n3 shot a\n4 shot b\n5 shot a", 3, "'a' is already used on line 2"},
  };
  for (const Bad& c : cases) expect_refused(c, check_script(c.text));
}

TEST(ScriptReader, TheSummarySaysWhenTheRunStopsAndWhichShotsItTakes) {
  struct Case {
    std::string text;
    std::uint64_t first_shot_line, last_time_ms, stop_time_ms;
    std::vector<std::string> shots;  // by name
  };
  const Case cases[] = {
      {"", 0, 0, 0, {}},
      {"5 down 1\n9 up 1", 0, 9, 9, {}},
      {"# no shot before\n5 down 1\n6 end\n7 shot b\n8 end\n9 shot a", 4, 9, 6, {"a", "b"}},
  };
  for (const Case& c : cases) {
    const auto checked = check_script(c.text);
    ASSERT_TRUE(std::holds_alternative<ScriptSummary>(checked)) << c.text;
    const ScriptSummary& summary = std::get<ScriptSummary>(checked);
    EXPECT_EQ(summary.first_shot_line, c.first_shot_line) << c.text;
    EXPECT_EQ(summary.last_time_ns, c.last_time_ms * 1'000'000) << c.text;
    EXPECT_EQ(summary.stop_time_ns, c.stop_time_ms * 1'000'000) << c.text;
    std::vector<std::string> names;
    for (const ShotName& shot : summary.shots) names.emplace_back(shot.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.shots) << c.text;
  }
}

// The run reads the commands as it needs them, the same ones in the same order.
TEST(ScriptReader, TheRunGetsTheCommandsOfTheWholeScript) {
  const std::string text =
      "0 down space\n\n10.5 byte E0  # a comment\n10.5 shot s\n20 end\n30 up 1";
  const Script script = std::get<Script>(read_script(text));
  ScriptCommands commands(text);
  model::TimedCommand command;
  for (const model::TimedCommand& expected : script.commands) {
    ASSERT_TRUE(commands.next(command));
    EXPECT_EQ(command.time_ns, expected.time_ns);
    EXPECT_EQ(command.kind, expected.kind);
    EXPECT_EQ(command.byte, expected.byte);
    EXPECT_EQ(command.name, expected.name);
  }
  EXPECT_EQ(script.commands.size(), 5u);
  EXPECT_FALSE(commands.next(command));
  EXPECT_FALSE(commands.next(command));
}

}  // namespace
}  // namespace vortelan::headless
