// The command line's contract: what a bad command line or script gives, what a failed output
// gives, and that a run always gives the same files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "headless_support.hpp"
#include "host/headless/command_line.hpp"

namespace vortelan::testing {
namespace {

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a run reads it; binary mode keeps its line ends as given.
void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// All outputs asked for, in the directory.
std::vector<std::string> all_outputs(const TempDir& dir) {
  return {"--shots", dir / "shots",     "--trace", dir / "trace.txt",
          "--wav",   dir / "sound.wav", "--gif",   dir / "run.gif"};
}

// Takes the first list by value and appends to that copy, so callers may pass a braced list.
std::vector<std::string> with(std::vector<std::string> first,
                              const std::vector<std::string>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

TEST(CommandLine, BadScriptsAreReportedByFileAndLineAndNothingIsWritten) {
  const std::pair<std::string, std::string> cases[] = {
      {"10 down 1\n5 up 1\n", ":2: time '5' comes before the previous command's '10'\n"},
      {"1.0001 down 1\n", ":1: time '1.0001' has more than three digits after the point\n"},
      {"# comment\n10 press 1\n", ":2: unknown command 'press'"},
      {"10 down tab\n", ":1: unknown key 'tab'"},
      {"10 byte 1G\n", ":1: bad byte '1G'"},
      {"10 shot a/b\n", ":1: shot name 'a/b' may hold only letters, digits, - and _\n"},
      {"10 end 1\n", ":1: unexpected '1' after the end command\n"},
      {"400000000 end\n", ":1: time '400000000' is beyond the limit"},
  };
  for (const auto& [text, message] : cases) {
    // A fresh folder for each script, with the four outputs asked for, so a file made before the
    // script was checked would show up in the listing.
    const TempDir dir;
    write(dir / "bad.script", text);
    const Status status = run_headless(with({"--headless", dir / "bad.script"}, all_outputs(dir)));
    EXPECT_EQ(status.code, 2) << text;
    // rfind from position 0 can match just at the start, so this asks whether the error begins
    // with the message; some cases leave out the rest of the line.
    EXPECT_EQ(status.err.rfind(dir / "bad.script" + message, 0), 0u) << status.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"bad.script"}) << text;
  }
}

TEST(CommandLine, AScriptFromStandardInput) {
  const TempDir dir;
  // With - the script comes from the second argument, fed in as standard input, and errors call it
  // <stdin>.
  Status status = run_headless({"--headless", "-", "--trace", dir / "t"}, "0 down 1\n3 jump\n");
  EXPECT_EQ(status.code, 2);
  EXPECT_EQ(status.err,
            "<stdin>:2: unknown command 'jump': expected down, up, byte, shot or end\n");
  EXPECT_TRUE(dir.entries().empty());

  status = run_headless({"--headless", "-", "--trace", dir / "t"}, "50 down 2\n60 up 2\n100 end\n");
  EXPECT_EQ(status.code, 0) << status.err;
  // Setting video mode 5 is the one event in the trace: these key presses leave no line.
  EXPECT_EQ(read_file(dir / "t"), "0.000 video 5\n");
}

TEST(CommandLine, AShotNeedsTheShotsOption) {
  const TempDir dir;
  write(dir / "s", "10 down 1\n\n20 shot one\n30 shot two\n");
  const Status status = run_headless({"--headless", dir / "s", "--trace", dir / "t"});
  EXPECT_EQ(status.code, 2);
  EXPECT_EQ(status.err,
            dir / "s" + ":3: a shot needs a directory for its picture: give --shots DIR\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"s"});
}

TEST(CommandLine, BadOptionsAreUsageErrors) {
  const TempDir dir;
  write(dir / "s", "10 end\n");
  const std::string script = dir / "s";
  // Expected messages are compared as beginnings. 1573040 is the number of BIOS clock ticks in a
  // day, so the last start tick allowed is 1573039. A separate word that looks like an option is
  // refused as a value, while the form with = takes it.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--headless"}, "no script given"},
      {{"--headless", script, "--frobnicate"}, "unknown option --frobnicate"},
      {{"--headless", script, "--shots"}, "--shots needs a directory"},
      {{"--headless", script, "--trace="}, "--trace needs a file"},
      {{"--headless", script, "--gif", dir / "a", "--gif", dir / "b"}, "--gif is given twice"},
      {{"--headless", script, "--start-tick", "1573040"},
       "--start-tick must be a whole number from 0 to 1573039, not '1573040'"},
      {{"--headless", script, "--start-tick", "-1"}, "--start-tick must be a whole number"},
      {{"--headless", script, "--start-tick", "12x"}, "--start-tick must be a whole number"},
      {{"--headless", script, "--start-tick"}, "--start-tick needs a tick count"},
      {{"--headless", script, "--speaker-filter", "maybe"},
       "--speaker-filter must be on or off, not 'maybe'"},
      {{"--headless", script, script}, "more than one script"},
      {{"--headless", script, "--trace", "--shots", dir / "x"},
       "--trace needs a file, not the option --shots (write --trace=--shots for a file of that "
       "name)"},
      {{"--headless", script, "--gif", "-"}, "--gif cannot go to standard output"},
      {{"--headless", script, "--trace", dir / "x", "--wav", dir / "x"},
       "the same file is given for two outputs"},
      {{"--headless", dir / "missing"},
       "cannot read " + dir / "missing" + ": No such file or directory"},
      {{"--headless", dir.path()}, "cannot read " + dir.path().string() + ": Is a directory"},
  };
  for (const auto& [arguments, message] : cases) {
    const Status status = run_headless(arguments);
    EXPECT_EQ(status.code, 2) << message;
    EXPECT_EQ(status.err.rfind("vortelan: " + message, 0), 0u) << status.err;
  }
  // The cases share one folder, so a single listing at the end covers them: the names a, b and x
  // must not have appeared.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"s"});
}

TEST(CommandLine, OptionsInEitherFormAndAnywhere) {
  // The start tick is the largest allowed, and its leading zeros do not make it octal; after --
  // the word -x is the script, not an option.
  const std::vector<std::string_view> arguments = {"--trace=t.txt",
                                                   "--headless",
                                                   "--start-tick",
                                                   "0001573039",
                                                   "--speaker-filter=off",
                                                   "--",
                                                   "-x"};
  const auto read = headless::read_command_line(arguments);
  // The message after << is evaluated only on failure; std::get would throw here if the variant
  // held Options.
  ASSERT_TRUE(std::holds_alternative<headless::Options>(read)) << std::get<std::string>(read);
  const auto& options = std::get<headless::Options>(read);
  EXPECT_EQ(options.script, "-x");
  EXPECT_EQ(options.trace, "t.txt");
  EXPECT_EQ(options.start_tick, 1573039u);
  EXPECT_EQ(options.speaker_filter, model::SpeakerFilter::off);
  EXPECT_FALSE(options.shots);
}

TEST(CommandLine, HelpNamesTheOptions) {
  // Help needs no script, succeeds, and goes to standard output.
  const Status status = run_headless({"--headless", "--help"});
  EXPECT_EQ(status.code, 0);
  for (const char* option : {"--shots DIR", "--trace FILE", "--wav FILE", "--gif FILE",
                             "--start-tick N", "--speaker-filter on|off", "text mode"}) {
    EXPECT_NE(status.out.find(option), std::string::npos) << option;
  }
}

TEST(CommandLine, ARunTooLongForAWavFileIsRefused) {
  const TempDir dir;
  // 50000000 ms is almost 14 hours. The script's time limit allows it, but a WAV header holds its
  // sizes in 32 bits, so the sound must stay under 4 GiB.
  write(dir / "s", "50000000 end\n");
  const Status status = run_headless({"--headless", dir / "s", "--wav", dir / "w.wav"});
  EXPECT_EQ(status.code, 2);
  EXPECT_NE(status.err.find("longer than a WAV file can hold"), std::string::npos) << status.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"s"});
}

TEST(CommandLine, AShotThatCanNeverBeWrittenIsFoundBeforeTheRunAndNothingIsWritten) {
  const TempDir dir;
  write(dir / "s", "100 shot first\n200 shot blocked\n300 shot after\n");
  // A folder in the place of the second picture makes it unwritable even for root, which file
  // permissions would not.
  std::filesystem::create_directories(dir.path() / "shots" / "blocked.png");
  const Status status = run_headless(with({"--headless", dir / "s"}, all_outputs(dir)));
  // Status 1 is for outputs that fail, 2 for a bad command line or script.
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(status.err, "vortelan: cannot write " + dir / "shots/blocked.png: Is a directory\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"s", "shots"}));
  std::vector<std::string> shots;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "shots")) {
    shots.push_back(entry.path().filename().string());
  }
  // first.png is absent although its shot comes before the blocked one, so the targets are checked
  // ahead of the run.
  EXPECT_EQ(shots, (std::vector<std::string>{"blocked.png"}));
}

TEST(CommandLine, AShotsDirectoryThatCannotBeMadeIsAFailure) {
  const TempDir dir;
  write(dir / "s", "100 shot a\n");
  // A plain file stands where the folder should go.
  write(dir / "file", "");
  const Status status = run_headless({"--headless", dir / "s", "--shots", dir / "file"});
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(status.err.rfind("vortelan: cannot create directory " + dir / "file", 0), 0u)
      << status.err;
}

TEST(CommandLine, TheSameScriptGivesTheSameFiles) {
  const TempDir first, second;
  for (const TempDir* dir : {&first, &second}) {
    // The start tick is fixed, and the two runs differ in nothing but the folder.
    const Status status = run_headless(with(
        {"--headless", scenario("record_rule.script"), "--start-tick", "1000"}, all_outputs(*dir)));
    ASSERT_EQ(status.code, 0) << status.err;
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
    // Relative names let the same list find each file in the second folder.
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry, first.path()));
  }
  EXPECT_EQ(files.size(), 3u + 5u);  // the trace, the WAV, the GIF and the five shots
  for (const std::string& file : files) {
    const std::string a = read_file(first / file);
    // Two empty files would compare equal, so emptiness is ruled out first. EXPECT_TRUE below
    // keeps the bytes of a binary file out of the failure message.
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_TRUE(a == read_file(second / file)) << file << " differs";
  }
}

}  // namespace
}  // namespace vortelan::testing
