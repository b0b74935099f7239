/*
 * Starts the program as a child process and drives its window from outside. Program builds the
 * child's environment and sends its stdout and stderr to files in the folder; Window runs the
 * driver command once for each action or question. Screenshots tie the two together: Window
 * presses F12, then watches the program's stdout file for the line that names the new picture.
 * Failed actions are reported through EXPECT, so a test carries on after them.
 */
#include "program_window.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <thread>

#include "support/files.hpp"
#include "support/screen_text.hpp"
#include "test_files.hpp"

extern char** environ;

namespace vortelan::testing {

std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}

// The status stays -1 when the pipe cannot be opened or the command ends by a signal, so comparing
// it with 0 covers these cases too. Only stdout is captured.
Driven drive(const std::string& arguments) {
  Driven done{-1, ""};
  if (FILE* pipe = popen((VORTELAN_WINDOW_DRIVER " " + arguments).c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) done.output += buffer;
    const int status = pclose(pipe);
    done.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // One trailing newline goes, so that an id or a size can be used as it is.
  if (!done.output.empty() && done.output.back() == '\n') done.output.pop_back();
  return done;
}

// Where the program saves a screenshot, started in the folder.
std::string saved_picture(const std::string& folder, const std::string& name) {
  return folder + "/pictures/Vortelan/" + name + ".png";
}

Program::Program(const std::string& folder, std::vector<std::string> arguments,
                 std::vector<std::string> environment_changes)
    : folder_(folder) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
  // Its settings, best scores and pictures in the folder too, never the home of whoever runs
  // the tests.
  environment_changes.insert(environment_changes.begin(),
                             {"HOME=" + folder + "/home", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                              "XDG_PICTURES_DIR=" + folder + "/pictures"});
  // A change with '=' replaces the variable, one without it only removes it: XDG_DATA_HOME drops
  // the entry starting with XDG_DATA_HOME=. The caller's changes come after the four defaults, so
  // they win over them.
  for (const std::string& change : environment_changes) {
    const std::string name = change.substr(0, change.find('=') + 1);
    std::erase_if(environment, [&](const std::string& e) {
      return e.starts_with(change.find('=') == std::string::npos ? change + "=" : name);
    });
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  arguments.insert(arguments.begin(), VORTELAN_PROGRAM);
  std::vector<char*> argv, envp;
  // These are pointers into the strings' own storage, so neither list of strings may change from
  // here until the spawn. Both pointer lists end in a null pointer, as posix_spawn requires.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added: with the opens before the change of
  // folder, a relative folder still resolves from where the tests run.
  posix_spawn_file_actions_addopen(&actions, 1, (folder + "/stdout").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (folder + "/stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  if (posix_spawn(&pid_, VORTELAN_PROGRAM, &actions, nullptr, argv.data(), envp.data()) != 0) {
    // A pid of 0 means nothing was started; started() and the destructor rely on it.
    pid_ = 0;
  }
  posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled. Otherwise the waitpid after the kill keeps a zombie from staying
  // behind.
  if (pid_ != 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string Program::output() const {
  return read_file(folder_ + "/stdout");
}

std::string Program::errors() const {
  return read_file(folder_ + "/stderr");
}

std::optional<int> Program::wait_for_exit(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!status_ && std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // A death by signal is stored as -1: the caller gets nothing, yet the destructor knows the
      // child is already reaped.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
      std::this_thread::sleep_for(10ms);
    }
  }
  if (!status_ || *status_ < 0) return std::nullopt;
  return status_;
}

Window::Window(Program& program, std::string folder)
    : program_(program), folder_(std::move(folder)) {
  const Driven found = drive("find '^VORTELAN$' --pid " + std::to_string(program.pid()));
  if (found.status == 0) id_ = found.output;
}

std::string Window::title() const {
  return drive("title " + id_).output;
}

bool Window::titled(const std::string& title) const {
  return drive("title " + id_ + " --becomes '" + title + "'").status == 0;
}

void Window::key(const std::string& keys) {
  EXPECT_EQ(drive("tap " + keys).status, 0) << keys;
}

void Window::down(const std::string& key) {
  EXPECT_EQ(drive("down " + key).status, 0) << key;
}

void Window::up(const std::string& key) {
  EXPECT_EQ(drive("up " + key).status, 0) << key;
}

void Window::hold(const std::string& key, std::chrono::milliseconds how_long) {
  down(key);
  std::this_thread::sleep_for(how_long);
  up(key);
}

void Window::minimise() {
  EXPECT_EQ(drive("minimise " + id_).status, 0);
}

void Window::activate() {
  EXPECT_EQ(drive("activate " + id_).status, 0);
}

void Window::resize(int width, int height) {
  EXPECT_EQ(drive("resize " + id_ + " " + size_text({width, height})).status, 0);
}

std::pair<int, int> Window::size() const {
  std::smatch match;
  const std::string said = drive("size " + id_).output;
  // The whole answer must have the form 640x400, which gives {640, 400}; anything else, such as
  // empty output, gives {0, 0}.
  if (!std::regex_match(said, match, std::regex(R"((\d+)x(\d+))"))) return {0, 0};
  return {std::stoi(match[1]), std::stoi(match[2])};
}

bool Window::becomes(std::pair<int, int> wanted) const {
  return drive("size " + id_ + " --becomes " + size_text(wanted)).status == 0;
}

std::string Window::screenshot() {
  // Counted before the key press, since the program's stdout keeps the lines of earlier
  // screenshots: with two names there already, only a third ends the wait.
  const std::size_t before = names().size();
  key("F12");
  const auto until = std::chrono::steady_clock::now() + patience;
  while (names().size() == before && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(20ms);
  }
  const std::vector<std::string> all = names();
  return all.size() > before ? all.back() : "";
}

std::string Window::screenshot_when(const std::function<bool(const Memory&)>& shows) {
  // The limit is checked between attempts only, and screenshot() can itself wait as long as
  // patience, so the call may take about twice that.
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    const std::string name = screenshot();
    if (!name.empty() && shows(memory_of(read_png_rgb(saved_picture(folder_, name))))) {
      return name;
    }
    std::this_thread::sleep_for(150ms);
  }
  return "";
}

picture::Image Window::picture() const {
  const std::string path = folder_ + "/window.png";
  EXPECT_EQ(drive("capture " + id_ + " " + path).status, 0);
  return read_png_rgb(path);
}

std::vector<std::string> Window::names() const {
  std::vector<std::string> found;
  const std::string output = program_.output();
  const std::regex saved("screenshot saved in \\S*/([^/\\s]+)\\.png");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), saved);
       it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

std::string Window::size_text(std::pair<int, int> size) {
  return std::to_string(size.first) + "x" + std::to_string(size.second);
}

bool silent_between(const std::string& raw_path, std::uintmax_t from, std::uintmax_t to) {
  const std::string bytes = read_file(raw_path);
  to = std::min<std::uintmax_t>(to, bytes.size());
  // An odd start is rounded down to a whole sample and a last lone byte is left out: from 5 to 9
  // checks the samples at 4 and 6.
  for (std::uintmax_t i = from & ~std::uintmax_t{1}; i + 1 < to; i += 2) {
    std::int16_t sample = 0;
    std::memcpy(&sample, bytes.data() + i, 2);
    if (sample != 0) return false;
  }
  // An empty range, or one that starts past the end of the file, does not count as silence.
  return from < to;
}

std::function<bool(const Memory&)> centred_text(int y, const std::string& text, int length) {
  // Captured by value, since the function outlives this call's arguments.
  return [=](const Memory& m) { return read_centred_text(m.data(), y, length) == text; };
}

}  // namespace vortelan::testing
