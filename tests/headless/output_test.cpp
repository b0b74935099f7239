// The headless program's outputs and script, through a process as a user runs it: what each
// kind of target becomes, clashes and unwritable targets found before the run, late failures
// and signals that leave old files as they were, and scripts that cannot be read whole. Every
// file is in the test's own temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "headless_support.hpp"

#ifndef HEADLESS_DRIVER
#error "HEADLESS_DRIVER names the headless program"
#endif

namespace vortelan::testing {
namespace {

namespace fs = std::filesystem;

// A short run with a tone, and a shot of the title.
constexpr char script_text[] = "300 down 1\n350 up 1\n1500 shot title\n3000 end\n";

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

enum class Input { empty_file, closed };

struct Process {
  int status = -1;  // as a shell gives it: 128 + N for signal N
  std::string out, err;
};

// Starts the headless program with its standard output and error in `capture`, under a
// wrapper (a shell, setpriv, prlimit) when one is given.
pid_t start(const TempDir& capture, const std::vector<std::string>& arguments,
            Input input = Input::empty_file, const std::vector<std::string>& wrapper = {}) {
  std::vector<std::string> words = wrapper;
  words.push_back(HEADLESS_DRIVER);
  words.push_back("--headless");
  words.insert(words.end(), arguments.begin(), arguments.end());
  put(capture / "in", "");
  const pid_t child = fork();
  if (child != 0) return child;
  if (input == Input::closed) {
    close(STDIN_FILENO);
  } else {
    dup2(open((capture / "in").c_str(), O_RDONLY), STDIN_FILENO);
  }
  dup2(open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
  dup2(open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

Process finish(const TempDir& capture, pid_t child) {
  int status = 0;
  Process process;
  if (waitpid(child, &status, 0) != child) return process;
  process.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  process.out = read_file(capture / "out");
  process.err = read_file(capture / "err");
  return process;
}

Process run(const std::vector<std::string>& arguments, Input input = Input::empty_file,
            const std::vector<std::string>& wrapper = {}) {
  const TempDir capture;
  return finish(capture, start(capture, arguments, input, wrapper));
}

// The trace and the WAV of the script, as plain new files.
struct Reference {
  std::string trace, wav;
};
const Reference& reference() {
  static const Reference made = [] {
    const TempDir dir;
    put(dir / "s", script_text);
    const Process p =
        run({dir / "s", "--shots", dir / "shots", "--trace", dir / "t", "--wav", dir / "w"});
    EXPECT_EQ(p.status, 0) << p.err;
    return Reference{read_file(dir / "t"), read_file(dir / "w")};
  }();
  return made;
}

mode_t type_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ino_t inode_of(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_ino;
}

TEST(HeadlessOutputs, EachKindOfTargetIsWrittenAndStaysWhatItWas) {
  ASSERT_FALSE(reference().trace.empty());
  struct Case {
    std::string name;
    std::string option;  // --trace or --wav
    std::string target;
    std::function<void(const TempDir&)> make;
    std::function<void(const TempDir&, const Process&, const std::string& expected)> check;
  };
  const auto old_file = [](const std::string& name) {
    return [name](const TempDir& dir) { put(dir / name, "old"); };
  };
  const Case cases[] = {
      {"a symlink", "--trace", "link",
       [](const TempDir& dir) {
         put(dir / "real", "old");
         fs::create_symlink("real", dir / "link");
       },
       [](const TempDir& dir, const Process&, const std::string& expected) {
         EXPECT_TRUE(S_ISLNK(type_of(dir / "link")));
         EXPECT_EQ(read_file(dir / "real"), expected);
       }},
      {"a hard link", "--wav", "one",
       [](const TempDir& dir) {
         put(dir / "one", "old");
         fs::create_hard_link(dir / "one", dir / "two");
       },
       [](const TempDir& dir, const Process&, const std::string& expected) {
         EXPECT_EQ(inode_of(dir / "one"), inode_of(dir / "two"));
         EXPECT_EQ(read_file(dir / "two"), expected);
       }},
      {"a private file", "--trace", "private",
       [&](const TempDir& dir) {
         old_file("private")(dir);
         chmod((dir / "private").c_str(), 0600);
       },
       [](const TempDir& dir, const Process&, const std::string& expected) {
         EXPECT_EQ(type_of(dir / "private") & 07777, 0600u);
         EXPECT_EQ(read_file(dir / "private"), expected);
       }},
      {"standard output for the trace", "--trace", "-", nullptr,
       [](const TempDir&, const Process& p, const std::string& expected) {
         EXPECT_EQ(p.out, expected);
       }},
      // The header's sizes are right although standard output cannot be sought back to.
      {"standard output for the WAV", "--wav", "-", nullptr,
       [](const TempDir&, const Process& p, const std::string& expected) {
         EXPECT_TRUE(p.out == expected) << "the WAV on standard output differs";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    put(dir / "s", script_text);
    if (c.make) c.make(dir);
    const auto before = dir.entries();
    const Process p = run(
        {dir / "s", "--shots", dir / "shots", c.option, c.target == "-" ? "-" : dir / c.target});
    ASSERT_EQ(p.status, 0) << p.err;
    c.check(dir, p, c.option == "--trace" ? reference().trace : reference().wav);
    auto after = before;
    after.push_back("shots");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(dir.entries(), after) << "a file was left or removed";
  }
}

TEST(HeadlessOutputs, AFifoGetsTheBytesAndStaysAFifo) {
  const TempDir dir;
  put(dir / "s", script_text);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = read_file(dir / "fifo"); });
  const Process p = run({dir / "s", "--shots", dir / "shots", "--trace", dir / "fifo"});
  reader.join();
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(received, reference().trace);
  EXPECT_TRUE(S_ISFIFO(type_of(dir / "fifo")));
}

// A null device of the test's own, never the machine's: only root may make one.
TEST(HeadlessOutputs, ADeviceIsWrittenInPlaceAndNeverReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const TempDir dir;
  put(dir / "s", script_text);
  ASSERT_EQ(mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  const Process p =
      run({dir / "s", "--shots", dir / "shots", "--trace", dir / "null", "--wav", dir / "null2"});
  EXPECT_EQ(p.status, 0) << p.err;
  EXPECT_TRUE(S_ISCHR(type_of(dir / "null")));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"null", "null2", "s", "shots"}));
}

TEST(HeadlessOutputs, OutputsThatAreOneFileAreACommandLineErrorAndNothingIsWritten) {
  const TempDir dir;
  put(dir / "s", script_text);
  put(dir / "x", "old x");
  fs::create_symlink("x", dir / "link");
  fs::create_hard_link(dir / "x", dir / "hard");
  const std::string s = dir / "s";
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--trace", dir / "x", "--wav", dir.path().string() + "/./x"},
       "the same file is given for two outputs: --trace " + dir / "x" + " and --wav " +
           dir.path().string() + "/./x"},
      {{"--trace", dir / "link", "--gif", dir / "hard"}, "the same file is given for two outputs"},
      {{"--trace", dir / "new", "--gif", dir.path().string() + "//new"},
       "the same file is given for two outputs"},
      {{"--trace", "-", "--wav", "-"},
       "the same file is given for two outputs: --trace standard output and --wav standard "
       "output"},
      {{"--trace", dir / "s"},
       "the output --trace " + dir / "s" + " is the same file as the script"},
      {{"--trace", dir / "shots/title.png"},
       "the same file is given for two outputs: --trace " + dir / "shots/title.png" +
           " and the shot " + dir / "shots/title.png"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{s, "--shots", dir / "shots"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Process p = run(arguments);
    EXPECT_EQ(p.status, 2) << c.message;
    EXPECT_EQ(p.err.rfind("vortelan: " + c.message, 0), 0u) << p.err;
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hard", "link", "s", "x"}));
  }
  EXPECT_EQ(read_file(dir / "x"), "old x");
  EXPECT_EQ(read_file(dir / "s"), script_text);
}

TEST(HeadlessOutputs, ATargetThatCanNeverBeWrittenFailsBeforeTheRun) {
  const TempDir dir;
  put(dir / "s", script_text);
  put(dir / "file", "");
  fs::create_directory(dir / "folder");
  struct Case {
    std::string option, target, reason;
  };
  std::vector<Case> cases = {
      {"--wav", dir / "folder", "Is a directory"},
      {"--gif", dir / "missing/run.gif", "No such file or directory"},
      {"--trace", dir / "file/t", "Not a directory"},
  };
  if (geteuid() != 0) {
    fs::create_directory(dir / "locked");
    chmod((dir / "locked").c_str(), 0500);
    cases.push_back({"--trace", dir / "locked/t", "Permission denied"});
  }
  const auto before = dir.entries();
  for (const Case& c : cases) {
    const Process p = run({dir / "s", "--shots", dir / "shots", c.option, c.target});
    EXPECT_EQ(p.status, 1) << c.target;
    EXPECT_EQ(p.err, "vortelan: cannot write " + c.target + ": " + c.reason + "\n");
    EXPECT_EQ(dir.entries(), before) << c.target;
  }
}

// Of the shots, the first by name is the one told, wherever the script takes it.
TEST(HeadlessOutputs, OfShotsThatCannotBeWrittenTheFirstByNameIsTold) {
  const TempDir dir;
  put(dir / "s", "10 shot b\n20 shot a\n30 end\n");
  fs::create_directories(dir / "shots/a.png");
  fs::create_directories(dir / "shots/b.png");
  const Process p = run({dir / "s", "--shots", dir / "shots"});
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.err, "vortelan: cannot write " + dir / "shots/a.png" + ": Is a directory\n");
}

// Files may grow no larger than the limit (the shell's blocks of 512 bytes): the first shot,
// of a black screen, fits, the title's does not; a GIF of the run outgrows it at the end.
TEST(HeadlessOutputs, AFailureLateInTheRunLeavesOldFilesAsTheyWereAndNoTemporaryFiles) {
  const struct {
    std::string what, script, option, blocks, failing;
  } cases[] = {
      {"a shot", "100 shot early\n300 down 1\n350 up 1\n1500 shot late\n3000 end\n", "--trace", "1",
       "shots/late.png"},
      {"the GIF", "300 down 1\n350 up 1\n3000 end\n", "--gif", "2", "run.gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    put(dir / "s", c.script);
    fs::create_directory(dir / "shots");
    for (const char* name : {"trace.txt", "run.gif", "shots/early.png", "shots/late.png"}) {
      put(dir / name, std::string("old ") + name);
    }
    const std::vector<std::string> limited = {"sh", "-c",
                                              "ulimit -f " + c.blocks + " && exec \"$0\" \"$@\""};
    const Process p = run({dir / "s", "--shots", dir / "shots", "--trace", dir / "trace.txt",
                           "--gif", dir / "run.gif"},
                          Input::empty_file, limited);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "vortelan: cannot write " + dir / c.failing + ": File too large\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"run.gif", "s", "shots", "trace.txt"}));
    EXPECT_EQ(names_in(dir.path() / "shots"), (std::vector<std::string>{"early.png", "late.png"}));
    for (const char* name : {"trace.txt", "run.gif", "shots/early.png", "shots/late.png"}) {
      EXPECT_EQ(read_file(dir / name), std::string("old ") + name);
    }
  }
}

// A run ended from outside in its middle: its status is 128 + the signal, and nothing of it is
// left, also when the outputs' folder was renamed while it ran (and a new one put in its place).
TEST(HeadlessOutputs, ASignalInTheMiddleOfARunEndsItAndLeavesOldFiles) {
  const struct {
    int signal;
    bool move_folder;
  } cases[] = {{SIGTERM, false}, {SIGQUIT, false}, {SIGTERM, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.move_folder ? ", folder moved" : ""));
    const TempDir dir, capture;
    // A hundred virtual hours: far longer than the test waits; the shot is never reached.
    put(dir / "s", "300 down 1\n350 up 1\n359999999 shot never\n359999999 end\n");
    fs::create_directory(dir / "out");
    put(dir / "out/trace.txt", "old trace");
    put(dir / "out/run.gif", "old gif");
    const pid_t child = start(capture, {dir / "s", "--trace", dir / "out/trace.txt", "--gif",
                                        dir / "out/run.gif", "--shots", dir / "out/shots"});
    ASSERT_GT(child, 0);
    // The run has begun once its temporary files are there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (names_in(dir / "out").size() < 5 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(names_in(dir / "out").size(), 5u) << "no temporary files appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string folder = "out";
    if (c.move_folder) {
      fs::rename(dir / "out", dir / "moved");
      fs::create_directory(dir / "out");
      folder = "moved";
    }
    kill(child, c.signal);
    const Process p = finish(capture, child);
    EXPECT_EQ(p.status, 128 + c.signal) << p.err;
    EXPECT_EQ(names_in(dir / folder), (std::vector<std::string>{"run.gif", "trace.txt"}));
    EXPECT_EQ(read_file(dir / folder + "/trace.txt"), "old trace");
    EXPECT_EQ(read_file(dir / folder + "/run.gif"), "old gif");
    if (c.move_folder) {
      EXPECT_TRUE(fs::is_empty(dir / "out"));
    }
  }
}

TEST(HeadlessScript, AScriptThatCannotBeReadWholeIsRefusedWithTheReasonAndNothingRuns) {
  const TempDir dir;
  put(dir / "s", script_text);
  fs::create_directory(dir / "folder");
  struct Case {
    std::string what, script;
    Input input;
    std::vector<std::string> wrapper;
    std::string message;
  };
  std::vector<Case> cases = {
      {"a directory",
       dir / "folder",
       Input::empty_file,
       {},
       "cannot read " + dir / "folder" + ": Is a directory"},
      {"closed standard input",
       "-",
       Input::closed,
       {},
       "cannot read the script from standard input: Bad file descriptor"},
  };
  // Unreadable to the user who runs it; root reads anything, so it runs as nobody.
  put(dir / "unreadable", script_text);
  chmod((dir / "unreadable").c_str(), 0);
#if defined(VORTELAN_EMULATED)
  // In a cross build the emulator, run as nobody, must itself open the program, which a private
  // folder above the build (a fresh clone in mktemp -d) denies it.
  constexpr bool program_runs_as_nobody = false;
#else
  constexpr bool program_runs_as_nobody = true;
#endif
  if (geteuid() != 0) {
    cases.push_back({"an unreadable file",
                     dir / "unreadable",
                     Input::empty_file,
                     {},
                     "cannot read " + dir / "unreadable" + ": Permission denied"});
  } else if (program_runs_as_nobody && access("/usr/bin/setpriv", X_OK) == 0) {
    chmod(dir.path().c_str(), 0755);
    cases.push_back({"an unreadable file",
                     dir / "unreadable",
                     Input::empty_file,
                     {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"},
                     "cannot read " + dir / "unreadable" + ": Permission denied"});
  }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(VORTELAN_EMULATED)
  // A sanitizer reserves far more address space than any limit here would allow, and so does
  // the emulator that runs a cross build's program.
  // Each command is kept in a few bytes, its step of time from the one before among them:
  // four million at 90 ms from each other need more than the limit.
  std::string lines;
  for (int i = 0; i < 4'000'000; ++i) lines += std::to_string(i * 90) + " down 1\n";
  put(dir / "large", lines);
  lines = std::string();
  cases.push_back({"a script larger than the memory allowed",
                   dir / "large",
                   Input::empty_file,
                   {"prlimit", "--as=" + std::to_string(16 << 20)},
                   "cannot read " + dir / "large" + ": Cannot allocate memory"});
#endif
  const auto before = dir.entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Process p = run({c.script, "--trace", dir / "t", "--wav", dir / "w"}, c.input, c.wrapper);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.err, "vortelan: " + c.message + "\n");
    EXPECT_EQ(dir.entries(), before);
  }
}

}  // namespace
}  // namespace vortelan::testing
