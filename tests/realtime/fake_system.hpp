#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/realtime/system.hpp"
#include "host/realtime/windowed_main.hpp"

namespace vortelan::testing {

// A system for the shared layer on a clock of its own, which moves only while the game waits
// for its window: a run of the game takes no real time, and a player's steps, each at its
// moment, come exactly then.
class FakeSystem final : public realtime::System {
 public:
  FakeSystem();
  ~FakeSystem() override;

  // The fake clock in ns, for a RunClock.
  static std::int64_t now_ns();

  // What the player or the system does at a moment (ms from the start of the fake clock).
  using Step = std::function<void(realtime::WindowEvents&)>;
  void at(double ms, Step step);
  // A key of the keyboard by its place, down then up after a while.
  void key(double ms, realtime::KeyPlace place, double hold_ms, bool alt = false);
  // The window closes at the moment; a run with nothing more to do closes it too.
  void close_at(double ms);
  // At the moment the machine is busy elsewhere for a while, as a loaded one is: the clock
  // moves on by that much while the game works, and the game is left behind it.
  void stall(double ms, double for_ms);

  // What happened.
  struct Audio {
    bool opened = false;
    bool started = false;
    bool playing = false;
    bool closed = false;
    std::vector<std::string> calls;          // "start 0.000", "pause 500.000", ... (ms)
    std::vector<std::int64_t> looked_after;  // when it was served or told of a change (ns)
  };
  Audio audio;
  std::vector<std::string> titles;  // each title set, in order, after its time: "500.000 VORTELAN"
  bool fullscreen = false;
  int fullscreen_toggles = 0;
  realtime::PictureStyle style;  // the window's, as last set
  bool pointer_wanted = false;
  std::optional<realtime::WindowSize> windowed;  // what the window says of its size
  picture::IndexedScreen shown{};                // the last picture shown
  bool display_opened = false;
  bool display_closed = false;
  bool window_refused = false;  // open_window fails
  bool no_audio = false;        // open_audio fails
  bool no_display = false;      // open_display fails
  realtime::WindowRequest request;

  // The files, in memory.
  class Files;
  Files& memory();

  std::string help_text() const override { return "the fake system's help\n"; }
  realtime::SystemFiles& files() override;
  realtime::MonotonicSource monotonic_clock() const override { return now_ns; }
  bool open_display(std::string& message) override;
  std::optional<realtime::WindowSize> usable_area() override {
    return realtime::WindowSize{1280, 1024};
  }
  std::unique_ptr<realtime::Window> open_window(const realtime::WindowRequest& request,
                                                realtime::WindowEvents& events,
                                                std::string& message) override;
  std::unique_ptr<realtime::AudioDevice> open_audio(std::string& warning) override;
  void close_display() override { display_closed = true; }

  // Moves the fake clock: to the next step or by the timeout, whichever comes first; without
  // a timeout to the next step, or, with none left, closes the window.
  void wait(std::optional<std::uint64_t> timeout_ns, realtime::WindowEvents& events);
  void take(realtime::WindowEvents& events);

 private:
  struct Timed {
    std::int64_t at_ns;
    Step step;
  };
  std::vector<Timed> steps_;  // in order of time
  std::size_t next_ = 0;
  std::unique_ptr<Files> files_;
};

// The in-memory files of the fake system.
class FakeSystem::Files final : public realtime::SystemFiles {
 public:
  std::map<std::string, std::string> text;                 // by path
  std::map<std::string, picture::IndexedScreen> pictures;  // PNGs written, by path
  std::string settings_file = "cfg/settings.conf";         // "" for none
  std::string scores_file = "data/scores";                 // "" for none
  std::vector<std::string> unreadable;                     // paths that cannot be read
  std::vector<std::string> renames;                        // "FROM -> TO", in order
  bool renames_refused = false;
  std::string screenshots = "shots";  // "" for none to be had
  std::tm time{};                     // the local time
  bool settings_unwritable = false;
  std::set<std::string> read_only;             // paths that are read but may not be written
  std::string recording;                       // what the recording holds, once finished or not
  std::map<std::string, std::string> same_as;  // paths that name the file of another

  std::string settings_path() override { return settings_file; }
  realtime::FileRead read_file(const std::string& path, std::size_t most) override;
  bool write_file(const std::string& path, std::string_view text, std::string& error) override;
  std::string identity_of(const std::string& path) override;
  std::string scores_path() override { return scores_file; }
  bool rename_file(const std::string& from, const std::string& to, std::string& error) override;
  std::string screenshots_path() override { return screenshots; }
  std::string screenshot_folder(std::string& error) override;
  std::string path_in(const std::string& folder, const std::string& name) override {
    return folder + "/" + name;
  }
  bool exists(const std::string& path) override {
    return text.count(path) != 0 || pictures.count(path) != 0;
  }
  std::tm local_time() override { return time; }
  bool write_png(const std::string& path, picture::Screen screen, std::string& error) override;
  std::unique_ptr<realtime::SessionRecorder> record_to_file(const std::string& path,
                                                            std::string& error) override;
};

// Plays on the system until its window closes, with the settings given for the run and
// stored, its session recorded into system.memory().recording.
realtime::Played play_recorded(FakeSystem& system, const realtime::Settings& run = {});

// A recording's sink that keeps what it is given in text, as a file would hold it.
std::unique_ptr<realtime::RecordingSink> memory_sink(std::string& text);

// The game's bytes in a recording, as "TIME down KEY" lines, the header and end left out.
std::vector<std::string> keys_in(const std::string& recording);

// The text on a row of a picture (0 to 24), its columns from the first given read in the
// colour given, as UTF-8 with the spaces at its ends left off.
std::string text_at_row(const picture::IndexedScreen& picture, int row, int first_column = 0,
                        int columns = 40, std::uint8_t ink = 3);

}  // namespace vortelan::testing
