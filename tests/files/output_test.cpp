// Safe outputs: what each kind of target becomes, what is left when a run fails or is ended by
// a signal, and which paths count as one file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/files/output_set.hpp"
#include "support/files.hpp"

namespace vortelan::files {
namespace {

namespace fs = std::filesystem;

using testing::read_file;
using testing::TempDir;

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

mode_t current_umask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool write_through(const std::string& path, const std::string& text, std::string& error) {
  return write_whole_file(path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()},
                          error);
}

TEST(Output, EachKindOfTargetIsWrittenAndKeepsWhatItIs) {
  const TempDir dir;
  put(dir / "private", "old");
  chmod((dir / "private").c_str(), 0600);
  put(dir / "linked", "old");
  fs::create_hard_link(dir / "linked", dir / "other-name");
  put(dir / "pointed-at", "old");
  fs::create_symlink("pointed-at", dir / "link");
  fs::create_symlink("not-yet", dir / "dangling");

  struct Case {
    std::string name;
    std::string read_back;  // where the bytes are found afterwards
    mode_t type;            // what `name` still is
  };
  const Case cases[] = {
      {"new", "new", S_IFREG},           {"private", "private", S_IFREG},
      {"linked", "other-name", S_IFREG}, {"link", "pointed-at", S_IFLNK},
      {"dangling", "not-yet", S_IFLNK},  {std::string(250, 'n'), std::string(250, 'n'), S_IFREG},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(write_through(dir / c.name, "fresh " + c.name, error)) << error;
    EXPECT_EQ(read_file(dir / c.read_back), "fresh " + c.name) << c.name;
    EXPECT_EQ(mode_of(dir / c.name) & S_IFMT, c.type) << c.name;
  }
  EXPECT_EQ(mode_of(dir / "private") & 07777, 0600u);
  EXPECT_EQ(mode_of(dir / "new") & 07777, 0666u & ~current_umask());
  struct stat a {
  }, b{};
  stat((dir / "linked").c_str(), &a);
  stat((dir / "other-name").c_str(), &b);
  EXPECT_EQ(a.st_ino, b.st_ino) << "the hard link was broken";
  EXPECT_EQ(dir.entries().size(), 9u) << "a temporary file was left";
}

TEST(Output, AFifoIsWrittenThroughAndStaysAFifoAlsoThroughALink) {
  const TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("fifo", dir / "link");
  for (const char* name : {"fifo", "link"}) {
    std::string received;
    std::thread reader([&] { received = read_file(dir / "fifo"); });
    std::string error;
    EXPECT_TRUE(write_through(dir / name, "through the pipe", error)) << error;
    reader.join();
    EXPECT_EQ(received, "through the pipe") << name;
  }
  EXPECT_TRUE(S_ISFIFO(mode_of(dir / "fifo")));
  EXPECT_TRUE(S_ISLNK(mode_of(dir / "link")));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"fifo", "link"}));
}

TEST(Output, TargetsThatCanNeverBeWrittenAreFoundBeforeAnyWork) {
  const TempDir dir;
  fs::create_directory(dir / "folder");
  put(dir / "file", "");
  fs::create_symlink("folder", dir / "link-to-folder");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir / "folder", "Is a directory"},
      {dir / "link-to-folder", "Is a directory"},
      {dir / "missing/x", "No such file or directory"},
      {dir / "file/x", "Not a directory"},
      {dir / std::string(256, 'n'), "File name too long"},
  };
  for (const auto& c : cases) {
    Output output(c.path);
    EXPECT_FALSE(output.check()) << c.path;
    EXPECT_EQ(output.error(), "cannot write " + c.path + ": " + c.reason);
  }
  if (geteuid() != 0) {
    fs::create_directory(dir / "locked");
    chmod((dir / "locked").c_str(), 0500);
    Output output(dir / "locked/x");
    EXPECT_FALSE(output.check());
    EXPECT_EQ(output.error(), "cannot write " + dir / "locked/x" + ": Permission denied");
  }
  EXPECT_EQ(dir.entries().size(), std::size(cases) - 2 + (geteuid() != 0 ? 1 : 0));
}

TEST(OutputSet, ClashesAreFoundByWhatTheFilesAre) {
  const TempDir dir;
  put(dir / "x", "keep");
  fs::create_symlink("x", dir / "link");
  fs::create_hard_link(dir / "x", dir / "hard");
  const struct {
    std::string a, b;
  } same[] = {
      {dir / "x", dir / "./x"},
      {dir / "x", dir / "link"},
      {dir / "x", dir / "hard"},
      {dir / "new", dir / "./new"},
      {dir / "new", dir.path().string() + "//new"},
  };
  for (const auto& c : same) {
    OutputSet set;
    set.add(c.a, Dash::name, "--trace");
    set.add(c.b, Dash::name, "--wav");
    const CheckResult result = set.check();
    EXPECT_EQ(result.problem, Problem::clash) << c.a << " " << c.b;
    EXPECT_EQ(result.message,
              "the same file is given for two outputs: --trace " + c.a + " and --wav " + c.b);
  }
  OutputSet different;
  different.add(dir / "x");
  different.add(dir / "y");
  EXPECT_EQ(different.check().problem, Problem::none);

  OutputSet over_input;
  over_input.add(dir / "link", Dash::name, "--gif");
  const CheckResult result = over_input.check(identify_existing(dir / "x"), dir / "x");
  EXPECT_EQ(result.problem, Problem::clash);
  EXPECT_EQ(result.message,
            "the output --gif " + dir / "link" + " is the same file as " + dir / "x");
  EXPECT_EQ(read_file(dir / "x"), "keep");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hard", "link", "x"}));
}

// Enough outputs in one folder that it is read once rather than asked about each name: files
// that are there (a file, a link to it) are still found, and of several clashes the one named
// is the first in the order given.
TEST(OutputSet, AmongManyOutputsTheFirstClashInTheOrderGivenIsNamed) {
  const TempDir dir;
  put(dir / "x", "keep");
  fs::create_symlink("x", dir / "link");
  const auto shot = [&](int i) { return dir / ("s" + std::to_string(i) + ".png"); };
  const std::string again = dir.path().string() + "/./s7.png";
  const std::string later_again = dir.path().string() + "/./s150.png";
  const struct {
    std::string what;
    std::vector<std::pair<int, std::string>> replaced;  // output i given as this path
    bool input_is_x;
    std::string message;
  } cases[] = {
      {"none", {}, false, ""},
      {"a new file twice, far apart",
       {{190, again}},
       false,
       "the same file is given for two outputs: " + shot(7) + " and " + again},
      {"the earlier of two clashes",
       {{50, dir / "x"}, {120, again}, {150, dir / "link"}},
       false,
       "the same file is given for two outputs: " + shot(7) + " and " + again},
      {"an existing file and a link to it",
       {{20, dir / "x"}, {150, dir / "link"}},
       false,
       "the same file is given for two outputs: " + dir / "x" + " and " + dir / "link"},
      {"the input before a clash",
       {{50, dir / "link"}, {120, later_again}},
       true,
       "the output " + dir / "link" + " is the same file as the script"},
      {"a clash before the input",
       {{50, again}, {120, dir / "link"}},
       true,
       "the same file is given for two outputs: " + shot(7) + " and " + again},
  };
  for (const auto& c : cases) {
    std::vector<std::string> paths;
    for (int i = 0; i < 200; ++i) paths.push_back(shot(i));
    for (const auto& [i, path] : c.replaced) paths[static_cast<std::size_t>(i)] = path;
    OutputSet set;
    for (const std::string& path : paths) set.add(path);
    const CheckResult result =
        set.check(c.input_is_x ? identify_existing(dir / "x") : FileIdentity{}, "the script");
    EXPECT_EQ(result.problem, c.message.empty() ? Problem::none : Problem::clash) << c.what;
    EXPECT_EQ(result.message, c.message) << c.what;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link", "x"}));
}

TEST(OutputSet, CommitsAllTogetherOrLeavesEverythingAsItWas) {
  const TempDir dir;
  put(dir / "a", "old a");
  put(dir / "b", "old b");
  for (const bool complete : {false, true}) {
    OutputSet set;
    std::string error;
    ASSERT_TRUE(set.make_folder(dir / "made/deeper", error)) << error;
    Output& a = set.add(dir / "a");
    Output& b = set.add(dir / "b");
    Output& c = set.add(dir / "made/deeper/c");
    set.add(dir / "never-opened");
    ASSERT_EQ(set.check().problem, Problem::none);
    for (Output* output : {&a, &b, &c}) {
      ASSERT_TRUE(output->open()) << output->error();
      output->write("new");
    }
    c.finish();
    // Only temporary files so far: the old files are as they were.
    EXPECT_EQ(read_file(dir / "a"), "old a");
    EXPECT_EQ(dir.entries().size(), 5u);
    if (complete) {
      ASSERT_TRUE(set.commit(error)) << error;
    } else {
      set.discard();
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a", "b"}));
      EXPECT_EQ(read_file(dir / "a"), "old a");
      EXPECT_EQ(read_file(dir / "b"), "old b");
    }
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a", "b", "made"}));
  EXPECT_EQ(read_file(dir / "a"), "new");
  EXPECT_EQ(read_file(dir / "made/deeper/c"), "new");
}

// The status of a child process that runs `body` and exits with what it returns.
int in_child(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(body());
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A write that fails as on a full disk, in a child process with a limit on the size of files:
// through a set, as the headless host writes, and as one whole file, as a desktop host saves a
// screenshot or its settings.
TEST(OutputSet, AFileBeyondTheSizeLimitIsAWriteErrorAndCommitsNothing) {
  const TempDir dir;
  put(dir / "a", "old a");
  const auto limited = [](const std::function<bool(std::string&)>& write,
                          const std::string& expected) {
    return in_child([&] {
      size_limit_is_a_write_error();
      const rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      return !write(error) && error == expected ? 0 : 1;
    });
  };
  EXPECT_EQ(limited(
                [&](std::string& error) {
                  OutputSet set;
                  Output& a = set.add(dir / "a");
                  Output& b = set.add(dir / "b");
                  if (set.check().problem != Problem::none || !a.open() || !b.open()) return true;
                  a.write("new a");
                  b.write(std::string(10000, 'b'));
                  return set.commit(error);
                },
                "cannot write " + dir / "b" + ": File too large"),
            0);
  EXPECT_EQ(limited(
                [&](std::string& error) {
                  return write_through(dir / "a", std::string(10000, 'a'), error);
                },
                "cannot write " + dir / "a" + ": File too large"),
            0);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a"});
  EXPECT_EQ(read_file(dir / "a"), "old a");
}

TEST(Output, ARenameThatFailsRemovesOrKeepsTheTemporaryFileAsAsked) {
  for (const auto on_failure : {Output::OnFailure::remove, Output::OnFailure::keep_temporary}) {
    const TempDir dir;
    Output output(dir / "rec");
    ASSERT_TRUE(output.check() && output.open());
    output.write("played so far\n");
    ASSERT_TRUE(output.flush());
    const std::string temporary = output.temporary();
    EXPECT_EQ(read_file(temporary), "played so far\n");
    // Something else takes the name meanwhile.
    fs::create_directory(dir / "rec");
    EXPECT_FALSE(output.commit(on_failure));
    EXPECT_TRUE(fs::is_directory(dir / "rec"));
    if (on_failure == Output::OnFailure::keep_temporary) {
      EXPECT_EQ(output.error(), "cannot write " + dir / "rec" +
                                    ": Is a directory; what was written is kept in " + temporary);
      output.discard();
      EXPECT_EQ(read_file(temporary), "played so far\n");
    } else {
      EXPECT_EQ(output.error(), "cannot write " + dir / "rec" + ": Is a directory");
      EXPECT_EQ(dir.entries(), std::vector<std::string>{"rec"});
    }
  }
}

TEST(Output, AFolderInTheWayOfMakingOneIsReported) {
  const TempDir dir;
  put(dir / "file", "");
  OutputSet set;
  std::string error;
  EXPECT_FALSE(set.make_folder(dir / "file/sub", error));
  EXPECT_EQ(error, "cannot create directory " + dir / "file/sub" + ": Not a directory");
  EXPECT_FALSE(set.make_folder(dir / "file", error));
  EXPECT_EQ(error,
            "cannot create directory " + dir / "file" + ": a file of that name is in the way");
}

TEST(Files, FoldersAreMadeWithThoseAboveThemUnlessAFileIsInTheWay) {
  const TempDir dir;
  std::string error;
  EXPECT_TRUE(make_folders(dir / "a/b/c", error)) << error;
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  EXPECT_TRUE(make_folders(dir / "a/b", error)) << error;
  put(dir / "file", "");
  EXPECT_FALSE(make_folders(dir / "file/sub", error));
  EXPECT_EQ(error.rfind("cannot make the folder " + dir / "file/sub" + ": ", 0), 0u) << error;
}

// The end of a run by a signal, in a child process: its status, and nothing left behind.
TEST(OutputSet, ASignalEndsTheRunWith128PlusItsNumberAndLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    const TempDir dir;
    put(dir / "a", "old a");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      end_on_signals();
      OutputSet set;
      std::string error;
      set.make_folder(dir / "shots", error);
      Output& a = set.add(dir / "a");
      Output& shot = set.add(dir / "shots/one.png");
      if (set.check().problem != Problem::none || !a.open() || !shot.open()) _exit(99);
      a.write("half");
      shot.finish();
      raise(signal);
      _exit(98);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a"});
    EXPECT_EQ(read_file(dir / "a"), "old a");
  }
}

// The outputs' folder renamed while they are written, and a new folder put where it was: what
// the run made stays in the folder it was made in, and the new folder gets nothing.
TEST(OutputSet, AFolderMovedDuringTheRunTakesItsOutputsAlongAndKeepsNoTemporaryFile) {
  enum class Ending { discard, commit, signal };
  for (const Ending ending : {Ending::discard, Ending::commit, Ending::signal}) {
    const TempDir dir;
    fs::create_directory(dir / "out");
    put(dir / "out/a", "old a");
    const int status = in_child([&] {
      end_on_signals();
      OutputSet set;
      std::string error;
      if (!set.make_folder(dir / "out/made", error)) return 99;
      Output& a = set.add(dir / "out/a");
      Output& b = set.add(dir / "out/made/b");
      if (set.check().problem != Problem::none || !a.open() || !b.open()) return 99;
      a.write("new a");
      b.write("new b");
      b.finish();
      fs::rename(dir / "out", dir / "moved");
      fs::create_directory(dir / "out");
      switch (ending) {
        case Ending::discard:
          set.discard();
          return 0;
        case Ending::commit:
          return set.commit(error) ? 0 : 98;
        case Ending::signal:
          raise(SIGTERM);
          return 97;
      }
      return 96;
    });
    EXPECT_EQ(status, ending == Ending::signal ? 128 + SIGTERM : 0);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"moved", "out"}));
    EXPECT_EQ(dir.entries("out"), std::vector<std::string>{});
    if (ending == Ending::commit) {
      EXPECT_EQ(dir.entries("moved"), (std::vector<std::string>{"a", "made"}));
      EXPECT_EQ(read_file(dir / "moved/a"), "new a");
      EXPECT_EQ(dir.entries("moved/made"), std::vector<std::string>{"b"});
      EXPECT_EQ(read_file(dir / "moved/made/b"), "new b");
    } else {
      EXPECT_EQ(dir.entries("moved"), std::vector<std::string>{"a"});
      EXPECT_EQ(read_file(dir / "moved/a"), "old a");
    }
  }
}

}  // namespace
}  // namespace vortelan::files
