/*
 * Runs the game against a machine kept in memory, so that a test scripts a player's steps and then
 * reads what came of them. The window and sound device given to the game keep hardly any state:
 * they write into the FakeSystem through references, so it must outlive them. Time is a single
 * counter, moved on by waiting and by stalls. When the game waits or asks for events, the steps
 * due by then run in order and call back into its WindowEvents.
 */
#include "realtime/fake_system.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "support/screen_text.hpp"

namespace vortelan::testing {

namespace {

// One counter serves every FakeSystem, because the clock is handed out as a plain static function.
// Constructing a second system sets the first one's time back to 0.
std::int64_t fake_now = 0;

constexpr std::int64_t ns_of(double ms) {
  return static_cast<std::int64_t>(ms * 1'000'000);
}

// Three decimals of a millisecond, so 500'000'000 ns becomes "500.000" and anything finer than a
// microsecond is rounded.
std::string ms_text(std::int64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ns) / 1e6);
  return text;
}

class FakeWindow final : public realtime::Window {
 public:
  FakeWindow(FakeSystem& system, realtime::WindowEvents& events)
      : system_(system), events_(events) {}

  void show(const picture::IndexedScreen& frame) override { system_.shown = frame; }
  void set_style(const realtime::PictureStyle& style) override { system_.style = style; }
  void want_pointer(bool wanted) override { system_.pointer_wanted = wanted; }
  void set_title(const std::string& title) override {
    system_.titles.push_back(ms_text(fake_now) + " " + title);
  }
  void toggle_fullscreen() override {
    system_.fullscreen = !system_.fullscreen;
    ++system_.fullscreen_toggles;
  }
  bool fullscreen() const override { return system_.fullscreen; }
  std::optional<realtime::WindowSize> windowed_size() const override { return system_.windowed; }
  void take_events() override { system_.take(events_); }
  void wait_for_events(std::optional<std::uint64_t> timeout_ns) override {
    system_.wait(timeout_ns, events_);
  }

 private:
  FakeSystem& system_;
  realtime::WindowEvents& events_;
};

class FakeAudio final : public realtime::AudioDevice {
 public:
  explicit FakeAudio(FakeSystem::Audio& audio) : audio_(audio) { audio_.opened = true; }
  ~FakeAudio() override { close(); }
  std::size_t lead_samples() const override { return 240; }
  // The source is left alone: no samples are drawn from it, and only the state and the time of the
  // call are kept.
  void start(realtime::SoundSource&) override {
    audio_.started = audio_.playing = true;
    note("start");
  }
  void pause() override {
    audio_.playing = false;
    note("pause");
  }
  void resume() override {
    audio_.playing = true;
    note("resume");
  }
  void changed() override { audio_.looked_after.push_back(fake_now); }
  void serve() override { audio_.looked_after.push_back(fake_now); }
  void close() override {
    // The destructor closes too, so without this check a device closed by the game would note
    // "close" twice.
    if (audio_.closed) return;
    audio_.closed = true;
    audio_.playing = false;
    note("close");
  }

 private:
  void note(const char* what) {
    audio_.calls.push_back(std::string(what) + " " + ms_text(fake_now));
  }
  FakeSystem::Audio& audio_;
};

class MemorySink final : public realtime::RecordingSink {
 public:
  explicit MemorySink(std::string& text) : text_(text) {}
  bool write(std::string_view text) override {
    text_ += text;
    return true;
  }
  // Overwrites as many characters as it is given and keeps the rest: "XY" over "abcdef" leaves
  // "XYcdef".
  bool write_over_start(std::string_view text) override {
    text_.replace(0, text.size(), text);
    return true;
  }
  bool commit(std::string&) override { return true; }
  std::string error() const override { return {}; }

 private:
  std::string& text_;
};

}  // namespace

FakeSystem::FakeSystem() : files_(std::make_unique<Files>()) {
  // The counter outlives each system, so a new one has to start it again from 0.
  fake_now = 0;
  // std::tm counts years from 1900 and months from 0. A fixed time keeps whatever is built from it
  // the same in each run.
  files_->time.tm_year = 127;
  files_->time.tm_mon = 0;
  files_->time.tm_mday = 2;
  files_->time.tm_hour = 3;
  files_->time.tm_min = 4;
  files_->time.tm_sec = 5;
}

// Defined here, where Files is a complete type, as the unique_ptr needs in order to delete it.
FakeSystem::~FakeSystem() = default;

std::int64_t FakeSystem::now_ns() {
  return fake_now;
}

FakeSystem::Files& FakeSystem::memory() {
  return *files_;
}

realtime::SystemFiles& FakeSystem::files() {
  return *files_;
}

void FakeSystem::at(double ms, Step step) {
  const std::int64_t at_ns = ns_of(ms);
  // The search starts at next_, so steps already run keep their places, and a step added for a
  // past moment becomes the first of those left. upper_bound puts it behind steps of the same
  // moment, which therefore run in the order they were added.
  const auto place =
      std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(), at_ns,
                       [](std::int64_t at, const Timed& t) { return at < t.at_ns; });
  steps_.insert(place, Timed{at_ns, std::move(step)});
}

// A hold of 0 ms still gives down before up, since steps of equal time keep their order. No
// repeats are sent in between.
void FakeSystem::key(double ms, realtime::KeyPlace place, double hold_ms, bool alt) {
  at(ms, [=](realtime::WindowEvents& e) { e.key({place, true, false, alt}); });
  at(ms + hold_ms, [=](realtime::WindowEvents& e) { e.key({place, false, false, alt}); });
}

void FakeSystem::close_at(double ms) {
  at(ms, [](realtime::WindowEvents& e) { e.close_asked(); });
}

void FakeSystem::stall(double ms, double for_ms) {
  // The clock jumps while take is still going through the steps, so those that fall due meanwhile
  // run late in the same pass. With a stall of 50 ms at 100, a key set for 120 arrives when the
  // clock says 150.
  at(ms, [for_ms](realtime::WindowEvents&) { fake_now += ns_of(for_ms); });
}

bool FakeSystem::open_display(std::string& message) {
  if (no_display) {
    message = "no display here";
    return false;
  }
  display_opened = true;
  return true;
}

std::unique_ptr<realtime::Window> FakeSystem::open_window(const realtime::WindowRequest& asked,
                                                          realtime::WindowEvents& events,
                                                          std::string& message) {
  // Kept before the refusal, so a test can look at the request even when no window was opened.
  request = asked;
  if (window_refused) {
    message = "no window here";
    return nullptr;
  }
  fullscreen = asked.fullscreen;
  windowed = asked.size;
  style = asked.style;
  return std::make_unique<FakeWindow>(*this, events);
}

std::unique_ptr<realtime::AudioDevice> FakeSystem::open_audio(std::string& warning) {
  if (no_audio) {
    warning = "no sound (none here)";
    return nullptr;
  }
  return std::make_unique<FakeAudio>(audio);
}

void FakeSystem::take(realtime::WindowEvents& events) {
  while (next_ < steps_.size() && steps_[next_].at_ns <= fake_now) steps_[next_++].step(events);
}

void FakeSystem::wait(std::optional<std::uint64_t> timeout_ns, realtime::WindowEvents& events) {
  if (next_ == steps_.size()) {
    // With no step left and no timeout nothing could ever end the wait, so the window is asked to
    // close.
    if (!timeout_ns) {
      events.close_asked();
      return;
    }
    fake_now += static_cast<std::int64_t>(*timeout_ns);
    // A run that went astray would wait for ever.
    if (fake_now > ns_of(600'000)) events.close_asked();
    return;
  }
  const std::int64_t step = steps_[next_].at_ns;
  // At 100 ms with the next step at 130, a timeout of 16 ms moves the clock to 116 and runs
  // nothing, while one of 50 stops at 130 and runs the step.
  fake_now = timeout_ns ? std::min(step, fake_now + static_cast<std::int64_t>(*timeout_ns))
                        : std::max(step, fake_now);
  take(events);
}

realtime::FileRead FakeSystem::Files::read_file(const std::string& path, std::size_t most) {
  if (std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end()) {
    return {realtime::FileRead::Outcome::unreadable, "Permission denied"};
  }
  const auto found = text.find(path);
  if (found == text.end()) return {realtime::FileRead::Outcome::missing, {}};
  // Gives up to one byte more than the limit, which lets the caller tell a file that is too long
  // from one that just fits: with most at 4, "abcdef" comes back as "abcde".
  return {realtime::FileRead::Outcome::read, found->second.substr(0, most + 1),
          read_only.count(path) != 0};
}

bool FakeSystem::Files::write_file(const std::string& path, std::string_view written,
                                   std::string& error) {
  if ((settings_unwritable && path == settings_file) || read_only.count(path) != 0) {
    error = "cannot write " + path + ": no room";
    return false;
  }
  text[path] = std::string(written);
  return true;
}

std::string FakeSystem::Files::identity_of(const std::string& path) {
  // Only one link is followed: if a names b and b names c, the identity of a is b.
  const auto alias = same_as.find(path);
  return alias == same_as.end() ? path : alias->second;
}

bool FakeSystem::Files::rename_file(const std::string& from, const std::string& to,
                                    std::string& error) {
  const auto found = text.find(from);
  // An existing target is never replaced, and renaming a file to itself fails for the same reason.
  if (found == text.end() || text.count(to) != 0 || renames_refused) {
    error = "cannot rename " + from + " to " + to;
    return false;
  }
  // Adding to a std::map leaves its iterators valid, so found can still be read and erased after
  // the new entry is made.
  text[to] = found->second;
  text.erase(found);
  renames.push_back(from + " -> " + to);
  return true;
}

std::string FakeSystem::Files::screenshot_folder(std::string& error) {
  if (screenshots.empty()) error = "no pictures folder here";
  return screenshots;
}

bool FakeSystem::Files::write_png(const std::string& path, picture::Screen screen, std::string&) {
  picture::to_indexed(screen, pictures[path]);
  return true;
}

std::unique_ptr<realtime::SessionRecorder> FakeSystem::Files::record_to_file(
    const std::string& path, std::string& error) {
  if (path == "folder") {
    error = "cannot write folder: Is a directory";
    return nullptr;
  }
  // Each recording starts empty and replaces the last one. The sink writes straight into this
  // string, so Files must outlive the recorder.
  recording.clear();
  return std::make_unique<realtime::SessionRecorder>(memory_sink(recording), path);
}

realtime::Played play_recorded(FakeSystem& system, const realtime::Settings& run) {
  std::string error;
  auto recorder = system.memory().record_to_file("session.txt", error);
  realtime::TimingLog log(nullptr);
  return realtime::play_in_window(system, run, run, recorder.get(), log);
}

std::unique_ptr<realtime::RecordingSink> memory_sink(std::string& text) {
  return std::make_unique<MemorySink>(text);
}

std::string text_at_row(const picture::IndexedScreen& picture, int row, int first_column,
                        int columns, std::uint8_t ink) {
  // Character cells are 8 pixels each way, so row 2, column 5 is read from x 40, y 16.
  std::string text = read_picture_text(picture.data(), first_column * 8, row * 8, columns, ink);
  const auto first = text.find_first_not_of(' ');
  if (first == text.npos) return {};
  // For "  SCORE " the first letter is at 2 and the last at 6, which gives 5 characters from 2. A
  // blank row has returned already.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> keys_in(const std::string& recording) {
  std::vector<std::string> keys;
  std::istringstream lines(recording);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" down ") != line.npos || line.find(" up ") != line.npos) keys.push_back(line);
  }
  return keys;
}

}  // namespace vortelan::testing
