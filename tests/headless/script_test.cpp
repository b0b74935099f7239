/*
 * Feeds text scripts to the reader and compares what comes back, commands or the line and message
 * of an error, with values written out by hand. The result is a variant of Script and ScriptError,
 * so a test asserts which one it holds before taking it out. The tables of good and bad scripts
 * serve twice: read whole against their expected values, then cut into pieces and compared with
 * the whole reading. The last test leaves the reader out, adds commands straight to ScriptCommands
 * and walks them with CommandFeed.
 */
#include "host/headless/script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace vortelan::headless {
namespace {

using Kind = model::TimedCommand::Kind;

// Copies one full walk into a vector, so that tests can index the commands and look at the last
// one.
std::vector<model::TimedCommand> commands_of(const ScriptCommands& commands) {
  return {commands.begin(), commands.end()};
}

// The checks are EXPECT, so one wrong command reports each field that differs. The text in where
// tells which case of a loop it was.
void expect_same(const model::TimedCommand& command, const model::TimedCommand& expected,
                 const std::string& where) {
  EXPECT_EQ(command.time_ns, expected.time_ns) << where;
  EXPECT_EQ(command.kind, expected.kind) << where;
  EXPECT_EQ(command.byte, expected.byte) << where;
  EXPECT_EQ(command.name, expected.name) << where;
}

// One script of exactly one command, and that command. The byte stays 0 for a shot or an end, and
// the name is empty for anything but a shot.
struct Good {
  std::string text;
  std::uint64_t time_ns;
  Kind kind;
  std::uint8_t byte;
  std::string name;
};

// Times turn from milliseconds into nanoseconds: 1500.25 is 1500 * 1'000'000 + 250'000. An up is
// the key's down code with the top bit set, so esc 0x01 gives 0x81. A # begins a comment even
// inside a word, which leaves a#b as the name a. The last case stands exactly on the time limit,
// which is still allowed.
const Good good_cases[] = {
    {"0 down space", 0, Kind::key_byte, 0x39, ""},
    {"1500.25 up esc", 1'500'250'000, Kind::key_byte, 0x81, ""},
    {"  12.5\tdown\t1   # a comment", 12'500'000, Kind::key_byte, 0x02, ""},
    {"7.001 up 2\r\n", 7'001'000, Kind::key_byte, 0x83, ""},
    {"8 byte e0", 8'000'000, Kind::key_byte, 0xE0, ""},
    {"008 byte 9F", 8'000'000, Kind::key_byte, 0x9F, ""},
    {"9 shot Title_2-b", 9'000'000, Kind::shot, 0, "Title_2-b"},
    {"9 shot a#b", 9'000'000, Kind::shot, 0, "a"},
    {"360000000.000 end", 360'000'000'000'000, Kind::end, 0, ""},
};

TEST(ScriptReader, ReadsEachCommand) {
  for (const Good& c : good_cases) {
    const auto read = read_script(c.text);
    // ASSERT and not EXPECT, because std::get on the other alternative would throw and hide which
    // text failed.
    ASSERT_TRUE(std::holds_alternative<Script>(read)) << c.text;
    const std::vector<model::TimedCommand> commands = commands_of(std::get<Script>(read).commands);
    // Must hold before commands[0] is read, since indexing an empty vector is undefined.
    ASSERT_EQ(commands.size(), 1u) << c.text;
    expect_same(commands[0], {c.time_ns, c.kind, c.byte, c.name}, c.text);
  }
}

TEST(ScriptReader, KeepsTheOrderOfCommandsAtOneTimeAndSkipsBlankLines) {
  const auto read =
      read_script("# start\n\n10 shot a\r\n   \n10 down 1\n\t# more\n20 end\n30 up 1");
  ASSERT_TRUE(std::holds_alternative<Script>(read));
  const Script& script = std::get<Script>(read);
  const std::vector<model::TimedCommand> commands = commands_of(script.commands);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(commands[0].kind, Kind::shot);
  EXPECT_EQ(commands[1].byte, 0x02);
  EXPECT_EQ(commands[2].kind, Kind::end);
  EXPECT_EQ(commands[3].byte, 0x82);
  EXPECT_EQ(script.first_shot_line, 3);
  // The time of the command after the end at 20, which is kept like the others.
  EXPECT_EQ(script.last_time_ns, 30'000'000u);
  // An empty text is a valid script without commands, not an error.
  EXPECT_TRUE(std::get<Script>(read_script("")).commands.empty());
}

struct Bad {
  std::string text;
  // Counted from 1.
  int line;
  std::string message;
};

// The script is refused at the line, with a message that holds the words.
void expect_refused(const Bad& c, const std::variant<Script, ScriptError>& read) {
  // On failure this leaves only the helper, so the caller's loop goes on to its next case.
  ASSERT_TRUE(std::holds_alternative<ScriptError>(read)) << c.text;
  const ScriptError& error = std::get<ScriptError>(read);
  EXPECT_EQ(error.line, c.line) << c.text;
  EXPECT_NE(error.message.find(c.message), std::string::npos)
      << c.text << " gave: " << error.message;
}

// One character over the limit of 64. It has to be defined before bad_cases, which reads it while
// being initialised; within one source file that runs in order of definition.
const std::string long_name(65, 'a');
// Messages quote the time as written but compare it by value: 10.4 is refused after 010.50 because
// 10.4 < 10.5. The time of many nines does not fit in 64 bits and must still count as beyond the
// limit, not wrap to a small number. Bytes that cannot be printed appear as \x and two hex digits.
const Bad bad_cases[] = {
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
    {"010.50 down 1\n# x\n10.4 up 1", 3,
     "time '10.4' comes before the previous command's '010.50'"},
    {"10", 1, "a time must be followed by a command: down, up, byte, shot or end"},
    {"10 jump", 1, "unknown command 'jump': expected down, up, byte, shot or end"},
    {"10 DOWN 1", 1, "unknown command 'DOWN'"},
    {"10 down", 1, "down needs a key: space, esc, 1 or 2"},
    {"10 up enter", 1, "unknown key 'enter': expected space, esc, 1 or 2"},
    {"10 down Space", 1, "unknown key 'Space'"},
    {"10 down 1\r\r\n", 1, "unknown key '1\\x0D'"},
    // Only a line's last CR goes; one before a comment is part of the command.
    {"10 down 1\r# note\r\n", 1, "unknown key '1\\x0D'"},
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

TEST(ScriptReader, NamesTheFirstWrongLineAndWhatIsWrong) {
  for (const Bad& c : bad_cases) expect_refused(c, read_script(c.text));
  // The longest name allowed, one character shorter than long_name.
  EXPECT_TRUE(std::holds_alternative<Script>(read_script("10 shot " + std::string(64, 'z'))));
}

// Whichever comes first is the error: a repeated shot name or a line wrong in itself.
TEST(ScriptReader, ARepeatedShotNameAndAWrongLineGiveTheEarlierLine) {
  const Bad cases[] = {
      {"10 shot a\n20 shot a\n30 jump", 2, "shot name 'a' is already used on line 1"},
      {"10 shot a\n20 jump\n30 shot a", 2, "unknown command 'jump'"},
      {"1 shot b\n2 shot a\n3 shot a\n4 shot b\n5 shot a", 3, "'a' is already used on line 2"},
      // A wrong shot line takes no name.
      {"1 shot a b\n2 shot a", 1, "unexpected 'b'"},
  };
  for (const Bad& c : cases) expect_refused(c, read_script(c.text));
}

// Among thousands of names, one that only begins like another is new, and a repeated one is
// found with the line that first took it.
TEST(ScriptReader, FindsARepeatedShotNameAmongMany) {
  std::string text = "0 shot n\n";
  for (int i = 0; i < 20'000; ++i) text += "1 shot n" + std::to_string(i) + "\n";
  ASSERT_TRUE(std::holds_alternative<Script>(read_script(text)));
  EXPECT_EQ(std::get<Script>(read_script(text)).commands.shot_count(), 20'001u);
  const Bad repeated[] = {
      {text + "2 shot n12345", 20'002, "shot name 'n12345' is already used on line 12347"},
      {text + "2 shot n", 20'002, "shot name 'n' is already used on line 1"},
  };
  for (const Bad& c : repeated) expect_refused(c, read_script(c.text));
}

TEST(ScriptReader, SaysWhenTheRunStopsAndWhichShotsItTakes) {
  struct Case {
    std::string text;
    std::uint64_t first_shot_line, last_time_ms, stop_time_ms;
    std::vector<std::string> shots;  // in the script's order
  };
  // The run stops at the first end, or at the last command if there is none. In the third script
  // that is 6, though commands go on to 9, and the shots after the end are still listed. A
  // first_shot_line of 0 means no shot.
  const Case cases[] = {
      {"", 0, 0, 0, {}},
      {"5 down 1\n9 up 1", 0, 9, 9, {}},
      {"# no shot before\n5 down 1\n6 end\n7 shot b\n8 end\n9 shot a", 4, 9, 6, {"b", "a"}},
  };
  for (const Case& c : cases) {
    const auto read = read_script(c.text);
    ASSERT_TRUE(std::holds_alternative<Script>(read)) << c.text;
    const Script& script = std::get<Script>(read);
    EXPECT_EQ(script.first_shot_line, c.first_shot_line) << c.text;
    EXPECT_EQ(script.last_time_ns, c.last_time_ms * 1'000'000) << c.text;
    EXPECT_EQ(script.stop_time_ns, c.stop_time_ms * 1'000'000) << c.text;
    std::vector<std::string> names;
    // The index counts shots alone, not commands.
    for (std::size_t shot = 0; shot < script.commands.shot_count(); ++shot) {
      names.emplace_back(script.commands.shot_name(shot));
    }
    EXPECT_EQ(names, c.shots) << c.text;
  }
}

// The same text cut into pieces anywhere, even inside a line, a CR LF or a comment, reads as
// the text read whole.
TEST(ScriptReader, ReadsTheSameHoweverTheTextIsCut) {
  std::vector<std::string> texts;
  for (const Good& c : good_cases) texts.push_back(c.text);
  for (const Bad& c : bad_cases) texts.push_back(c.text);
  texts.push_back("0 down 1 # a comment\r\n\r\n10.5 shot a#b\n20 shot b # c#d\r\n30 end\n40 up 1");
  for (const std::string& text : texts) {
    const auto whole = read_script(text);
    // Pieces of one size, and every cut into two.
    std::vector<std::vector<std::size_t>> cuttings;
    // Size 1 puts a cut between all characters at once. A text no longer than the size gets no
    // cuts and is read in one piece.
    for (const std::size_t size : {1, 2, 3, 7}) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = size; at < text.size(); at += size) cuts.push_back(at);
      cuttings.push_back(cuts);
    }
    for (std::size_t at = 1; at < text.size(); ++at) cuttings.push_back({at});
    for (const std::vector<std::size_t>& cuts : cuttings) {
      // A reader carries its state from piece to piece, so each cutting starts with a new one.
      ScriptReader reader;
      std::size_t from = 0;
      for (const std::size_t to : cuts) {
        reader.read(std::string_view(text).substr(from, to - from));
        from = to;
      }
      // The rest after the last cut, or the whole text if there was none.
      reader.read(std::string_view(text).substr(from));
      // Comes after the last piece: many of the texts have no final line break, so only this call
      // tells the reader that their last line is complete.
      const auto cut = reader.finish();
      const std::string where =
          text + " cut first at " + (cuts.empty() ? "none" : std::to_string(cuts[0]));
      // From here on both results hold the same alternative, so the std::get calls on cut cannot
      // throw.
      ASSERT_EQ(cut.index(), whole.index()) << where;
      if (const auto* error = std::get_if<ScriptError>(&whole)) {
        EXPECT_EQ(std::get<ScriptError>(cut).line, error->line) << where;
        EXPECT_EQ(std::get<ScriptError>(cut).message, error->message) << where;
        continue;
      }
      const Script& expected = std::get<Script>(whole);
      const Script& script = std::get<Script>(cut);
      EXPECT_EQ(script.first_shot_line, expected.first_shot_line) << where;
      EXPECT_EQ(script.stop_time_ns, expected.stop_time_ns) << where;
      const auto commands = commands_of(script.commands);
      const auto expected_commands = commands_of(expected.commands);
      // The loop below indexes both vectors by the size of one.
      ASSERT_EQ(commands.size(), expected_commands.size()) << where;
      for (std::size_t i = 0; i < commands.size(); ++i) {
        expect_same(commands[i], expected_commands[i], where);
      }
    }
  }
}

// Steps of time from none to 50 hours, every kind, and enough commands to fill many of the
// blocks they are kept in, come back as they went in.
TEST(ScriptCommands, GiveBackWhatWasAdded) {
  const std::uint64_t last_ns = max_time_ms * 1'000'000;
  // Starts with the edges: both extreme byte values, several commands at one time, a name of the
  // full 64 characters and a single jump of 50 hours.
  std::vector<model::TimedCommand> added = {
      {0, Kind::key_byte, 0x00, ""},
      {0, Kind::key_byte, 0xFF, ""},
      {0, Kind::shot, 0, "at-0"},
      {1000, Kind::end, 0, ""},
      {1000, Kind::shot, 0, std::string(64, 'n')},
      {last_ns / 2, Kind::key_byte, 0x39, ""},
  };
  // The step is taken modulo 2^(i % 24), from 1 (no step) to 2^23 us, about 8.4 s. Steps average
  // half of that modulus, so all 300'000 add up to about 29 hours. With the 50 hours already
  // passed this stays below last_ns; many more or longer steps would put the commands added after
  // the loop out of order.
  for (std::uint64_t i = 0; i < 300'000; ++i) {
    // Steps of up to 8 s, of every length in turn, with a shot now and then.
    const std::uint64_t step_us = (i * 2'654'435'761u) % (1ull << (i % 24));
    const std::uint64_t time_ns = added.back().time_ns + step_us * 1000;
    if (i % 1000 == 0) {
      added.push_back({time_ns, Kind::shot, 0, "s" + std::to_string(i)});
    } else {
      // The cast keeps the low 8 bits, so i = 300 gives 0x2C.
      added.push_back({time_ns, Kind::key_byte, static_cast<std::uint8_t>(i), ""});
    }
  }
  added.push_back({last_ns, Kind::end, 0, ""});
  added.push_back({last_ns, Kind::key_byte, 0x81, ""});

  ScriptCommands commands;
  for (const model::TimedCommand& c : added) commands.add(c.time_ns, c.kind, c.byte, c.name);
  EXPECT_EQ(commands.size(), added.size());
  // The two shots added by hand and one for each thousand of i, 300 in all. The last has index 301
  // and the name s299000.
  ASSERT_EQ(commands.shot_count(), 302u);
  EXPECT_EQ(commands.shot_name(0), "at-0");
  EXPECT_EQ(commands.shot_name(301), "s299000");

  CommandFeed feed(commands);
  // Used again for each command, so next must also reset what the one before left: the end after
  // shot at-0 has to come back with an empty name.
  model::TimedCommand command;
  for (std::size_t i = 0; i < added.size(); ++i) {
    ASSERT_TRUE(feed.next(command)) << i;
    expect_same(command, added[i], "command " + std::to_string(i));
    // Stops at the first difference, which could otherwise repeat for hundreds of thousands of
    // commands.
    if (::testing::Test::HasFailure()) return;
  }
  // Asked twice, since a feed that has run out must stay so.
  EXPECT_FALSE(feed.next(command));
  EXPECT_FALSE(feed.next(command));
  // A second walk is the same as the first.
  EXPECT_EQ(commands_of(commands).back().byte, 0x81);
  EXPECT_EQ(commands_of(commands)[2].name, "at-0");
}

}  // namespace
}  // namespace vortelan::headless
