#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/picture/image.hpp"

// The program in a window of an X server, for the tests that drive it from outside: started
// in a folder of its own, its window found and given real key events through the tests'
// window driver.
namespace vortelan::testing {

using namespace std::chrono_literals;
using Memory = std::array<std::uint8_t, 0x4000>;

// Generous limits for a slow machine: they only end a test that has gone wrong.
constexpr auto patience = 30s;

// What a command printed.
std::string run(const std::string& command);

// The harness's window driver, one verb a call: its status and what it printed.
struct Driven {
  int status;
  std::string output;
};
Driven drive(const std::string& arguments);

// Where the program saves a screenshot, started in the folder.
std::string saved_picture(const std::string& folder, const std::string& name);

// The program, started in a folder of its own with its output in files there, its settings,
// best scores and pictures there too.
class Program {
 public:
  Program(const std::string& folder, std::vector<std::string> arguments,
          std::vector<std::string> environment_changes = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ != 0; }
  pid_t pid() const { return pid_; }
  std::string output() const;
  std::string errors() const;

  // The exit status, or nothing if it did not end in time (or was killed by a signal).
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit = patience);

 private:
  std::string folder_;
  pid_t pid_ = 0;
  std::optional<int> status_;
};

// The game's window: found by its title once it is mapped, given the keyboard.
class Window {
 public:
  Window(Program& program, std::string folder);

  bool found() const { return !id_.empty(); }
  const std::string& id() const { return id_; }

  std::string title() const;
  // Whether the window's title becomes the text soon.
  bool titled(const std::string& title) const;

  void key(const std::string& keys);
  void down(const std::string& key);
  void up(const std::string& key);
  void hold(const std::string& key, std::chrono::milliseconds how_long);
  void minimise();
  void activate();
  void resize(int width, int height);

  std::pair<int, int> size() const;
  // Whether the window takes the size soon.
  bool becomes(std::pair<int, int> wanted) const;

  // F12; the name the program printed for the screenshot, once it is written.
  std::string screenshot();
  // Takes screenshots until one shows what the test waits for; its name then.
  std::string screenshot_when(const std::function<bool(const Memory&)>& shows);

  // What the X server shows in the window.
  picture::Image picture() const;

 private:
  std::vector<std::string> names() const;
  static std::string size_text(std::pair<int, int> size);

  Program& program_;
  std::string folder_;
  std::string id_;
};

// Whether raw 16-bit mono audio is silent from one byte offset to another.
bool silent_between(const std::string& raw_path, std::uintmax_t from, std::uintmax_t to);

// Whether a screen shows the text centred at the row y, of the length.
std::function<bool(const Memory&)> centred_text(int y, const std::string& text, int length);

}  // namespace vortelan::testing
