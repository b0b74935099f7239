// Game controllers in the running game: SDL's virtual joysticks, mapped as game controllers,
// press buttons while the PC runs in a real window; the recording and its replay show what the
// game made of them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "host/realtime/timing_log.hpp"
#include "host/realtime/windowed_main.hpp"
#include "host/sdl/recording_file.hpp"
#include "host/sdl/system.hpp"
#include "realtime/fake_system.hpp"
#include "support/screen_text.hpp"
#include "test_files.hpp"

namespace vortelan::sdl {
namespace {

using namespace std::chrono_literals;

// A pad as SDL sees a common one: 15 buttons and 6 axes in the game controller's order.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vortelan test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ < 0) return;
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
    SDL_GameControllerAddMapping(
        (std::string(guid) +
         ",Vortelan test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
         "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,"
         "dpright:b14,leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,")
            .c_str());
    joystick_ = SDL_JoystickOpen(index_);
    // A trigger at rest, as on a real pad: the far end of its axis.
    if (joystick_ != nullptr) axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
  }
  ~VirtualPad() { detach(); }

  bool attached() const { return joystick_ != nullptr; }
  void button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
  }
  void detach() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// The player's steps, each done when its time has come, on the game's own thread where SDL
// wants its joysticks handled: just before the window hands on what it heard.
class PlayedWindow final : public realtime::Window {
 public:
  using Step = std::function<void()>;
  struct Timed {
    std::chrono::milliseconds when;
    Step step;
  };
  // What the window was last given to show, and the titles it was given.
  struct Seen {
    picture::IndexedScreen shown{};
    std::vector<std::string> titles;
  };
  PlayedWindow(std::unique_ptr<realtime::Window> window, std::vector<Timed>& steps, Seen& seen)
      : window_(std::move(window)), steps_(steps), seen_(seen) {}

  void show(const picture::IndexedScreen& frame) override {
    seen_.shown = frame;
    window_->show(frame);
  }
  void set_title(const std::string& title) override {
    seen_.titles.push_back(title);
    window_->set_title(title);
  }
  void set_style(const realtime::PictureStyle& style) override { window_->set_style(style); }
  void toggle_fullscreen() override { window_->toggle_fullscreen(); }
  void want_pointer(bool wanted) override { window_->want_pointer(wanted); }
  bool fullscreen() const override { return window_->fullscreen(); }
  std::optional<realtime::WindowSize> windowed_size() const override {
    return window_->windowed_size();
  }
  void take_events() override {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) started_at_ = now;
    started_ = true;
    while (next_ < steps_.size() && now - started_at_ >= steps_[next_].when) steps_[next_++].step();
    window_->take_events();
  }
  void wait_for_events(std::optional<std::uint64_t> timeout_ns) override {
    window_->wait_for_events(timeout_ns);
  }

 private:
  std::unique_ptr<realtime::Window> window_;
  std::vector<Timed>& steps_;
  Seen& seen_;
  std::size_t next_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point started_at_;
};

// The SDL system, its window played by steps.
class PlayedSystem final : public realtime::System {
 public:
  explicit PlayedSystem(Folders folders) : system_(std::move(folders)) {}
  void at(std::chrono::milliseconds when, PlayedWindow::Step step) {
    steps_.push_back({when, std::move(step)});
    std::stable_sort(steps_.begin(), steps_.end(),
                     [](const auto& a, const auto& b) { return a.when < b.when; });
  }

  std::string help_text() const override { return system_.help_text(); }
  realtime::SystemFiles& files() override { return system_.files(); }
  void begin() override { system_.begin(); }
  bool open_display(std::string& message) override { return system_.open_display(message); }
  std::optional<realtime::WindowSize> usable_area() override { return system_.usable_area(); }
  std::unique_ptr<realtime::Window> open_window(const realtime::WindowRequest& request,
                                                realtime::WindowEvents& events,
                                                std::string& message) override {
    auto window = system_.open_window(request, events, message);
    if (!window) return nullptr;
    return std::make_unique<PlayedWindow>(std::move(window), steps_, seen);
  }
  std::unique_ptr<realtime::AudioDevice> open_audio(std::string& warning) override {
    return system_.open_audio(warning);
  }
  void close_display() override {}

  PlayedWindow::Seen seen;

 private:
  sdl::System system_;
  std::vector<PlayedWindow::Timed> steps_;
};

void press_key(SDL_Scancode code) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
  }
}

TEST(Pads, AnswerTheQuestionsSmokeAndLeaveAndLetGoWhenTheyGo) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Events of the pads whether or not the window has the keyboard; the game does not pause.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const testing::TempDir dir("pads");
  const std::string folder = dir.path();

  std::string error;
  auto recorder = record_to_file(folder + "/session.txt", error);
  ASSERT_NE(recorder, nullptr) << error;
  realtime::TimingLog log(nullptr);
  realtime::Played played;
  {
    PlayedSystem pc(Folders{"", folder + "/shots"});
    pc.begin();

    auto first = std::make_unique<VirtualPad>();
    ASSERT_TRUE(first->attached()) << SDL_GetError();
    std::unique_ptr<VirtualPad> second;
    const auto press = [&](std::chrono::milliseconds when, std::unique_ptr<VirtualPad>& pad,
                           SDL_GameControllerButton button) {
      pc.at(when, [&pad, button] { pad->button(button, true); });
      pc.at(when + 60ms, [&pad, button] { pad->button(button, false); });
    };
    const auto screenshot = [&](std::chrono::milliseconds when) {
      pc.at(when, [] { press_key(SDL_SCANCODE_F12); });
    };
    screenshot(700ms);                                      // the question
    press(700ms, first, SDL_CONTROLLER_BUTTON_X);           // 1: sound on
    screenshot(3700ms);                                     // the title
    press(3700ms, first, SDL_CONTROLLER_BUTTON_A);          // Space: on to the menu
    screenshot(4700ms);                                     // the menu
    press(4700ms, first, SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // 1: the normal game
    pc.at(8700ms, [&] { first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767); });  // a puff
    pc.at(10200ms, [&] { first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768); });
    screenshot(13200ms);  // the score
    // A puff, and the pad goes in the middle of it.
    pc.at(13200ms, [&] { first->button(SDL_CONTROLLER_BUTTON_A, true); });
    pc.at(14400ms, [&] { first.reset(); });
    screenshot(17400ms);                                               // the score again
    pc.at(17400ms, [&] { second = std::make_unique<VirtualPad>(); });  // another comes
    press(17900ms, second, SDL_CONTROLLER_BUTTON_B);                   // Esc: the warning
    screenshot(19900ms);                                               // the warning
    press(19900ms, second, SDL_CONTROLLER_BUTTON_BACK);                // Esc: the end
    pc.at(24900ms, [] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;  // only if the game did not end
      SDL_PushEvent(&quit);
    });
    realtime::Settings run;
    run.scale = 2;
    run.pause_when_away = false;
    played = realtime::play_in_window(pc, run, run, recorder.get(), log);
  }
  // SDL stays up until the test program ends: shutting down after virtual joysticks unloads a
  // library that still holds a little memory, which the sanitizer build's leak checker would
  // take for a leak of the game's (the program itself, with real pads, shuts SDL down).

  EXPECT_TRUE(played.exited) << "the game did not end through its warning";
  EXPECT_EQ(played.status, 0);
  const std::string session = testing::read_file(folder + "/session.txt");
  std::string keys;
  std::istringstream lines(session);
  std::vector<std::string> shots;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, std::regex(R"([\d.]+ ((down|up) \S+|end))"))) {
      keys += match[1].str() + ";";
    } else if (std::regex_match(line, match, std::regex(R"([\d.]+ shot (\S+))"))) {
      shots.push_back(match[1]);
    }
  }
  // The last Esc ends the game before it is let go.
  EXPECT_EQ(std::regex_replace(keys, std::regex("up esc;end;$"), "end;"),
            "down 1;up 1;down space;up space;down 1;up 1;"  // the question, the title, the menu
            "down space;up space;"                          // the trigger's puff
            "down space;up space;"                          // the pad gone: Space let go
            "down esc;up esc;down esc;end;")
      << session;
  ASSERT_EQ(shots.size(), 6u) << session;

  // The replay shows the screens the window showed: the question, title, menu, two banked
  // puffs and the warning.
  const std::string replay = std::string(VORTELAN_PROGRAM) + " --headless " + folder +
                             "/session.txt --shots " + folder + "/replayed";
  ASSERT_EQ(std::system(replay.c_str()), 0);
  for (const std::string& name : shots) {
    const picture::Image shown = testing::read_png_rgb(folder + "/shots/" + name + ".png");
    EXPECT_EQ(shown.pixels, testing::read_png_rgb(folder + "/replayed/" + name + ".png").pixels)
        << name;
  }
  const auto text_of = [&](std::size_t shot, int x, int y, int length) {
    const auto memory =
        testing::memory_of(testing::read_png_rgb(folder + "/shots/" + shots[shot] + ".png"));
    return testing::read_text(memory.data(), x, y, length);
  };
  const auto question =
      testing::memory_of(testing::read_png_rgb(folder + "/shots/" + shots[0] + ".png"));
  EXPECT_EQ(testing::read_centred_text(question.data(), 96, 12), "ŽELITE ZVOK?");
  const int first_score = std::atoi(text_of(3, 64, 0, 10).c_str());
  const int second_score = std::atoi(text_of(4, 64, 0, 10).c_str());
  EXPECT_GT(first_score, 0);
  EXPECT_GT(second_score, first_score);
}

// Back and Start together open the menu over the picture, where the d-pad moves and changes
// and the right face button goes back; Start alone pauses and resumes; Esc never reaches the
// game. The choice made is the one kept.
TEST(Pads, BackAndStartOpenTheMenuWhereTheDPadChooses) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const testing::TempDir dir("pad-menu");
  const std::string folder = dir.path();
  std::string error;
  auto recorder = record_to_file(folder + "/session.txt", error);
  ASSERT_NE(recorder, nullptr) << error;
  realtime::TimingLog log(nullptr);
  realtime::Played played;
  std::string menu_title, volume_row;
  {
    PlayedSystem pc(Folders{"", folder + "/shots"});
    pc.begin();
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->attached()) << SDL_GetError();
    const auto press = [&](std::chrono::milliseconds when, SDL_GameControllerButton button) {
      pc.at(when, [&pad, button] { pad->button(button, true); });
      pc.at(when + 60ms, [&pad, button] { pad->button(button, false); });
    };
    pc.at(700ms, [&] { pad->button(SDL_CONTROLLER_BUTTON_BACK, true); });
    pc.at(760ms, [&] { pad->button(SDL_CONTROLLER_BUTTON_START, true); });
    pc.at(820ms, [&] { pad->button(SDL_CONTROLLER_BUTTON_BACK, false); });
    pc.at(840ms, [&] { pad->button(SDL_CONTROLLER_BUTTON_START, false); });
    press(1000ms, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(1200ms, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pc.at(1400ms, [&] {
      menu_title = testing::text_at_row(pc.seen.shown, 4, 1, 38);
      volume_row = testing::text_at_row(pc.seen.shown, 7, 1, 38, 0);
    });
    press(1500ms, SDL_CONTROLLER_BUTTON_B);
    press(1800ms, SDL_CONTROLLER_BUTTON_START);
    press(2300ms, SDL_CONTROLLER_BUTTON_START);
    pc.at(2800ms, [] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    realtime::Settings run;
    run.scale = 1;
    run.pause_when_away = false;
    played = realtime::play_in_window(pc, run, run, recorder.get(), log);
    EXPECT_EQ(pc.seen.titles, (std::vector<std::string>{"VORTELAN (paused)", "VORTELAN",
                                                        "VORTELAN (paused)", "VORTELAN"}));
  }
  EXPECT_EQ(menu_title, "VORTELAN");
  EXPECT_EQ(volume_row, "GLASNOST                      < 40 >");
  EXPECT_EQ(played.keep.volume, 40);
  const std::string session = testing::read_file(folder + "/session.txt");
  EXPECT_EQ(session.find(" esc"), std::string::npos) << session;
}

}  // namespace
}  // namespace vortelan::sdl
