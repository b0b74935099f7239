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

#include "host/realtime/recording_file.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/timing_log.hpp"
#include "host/sdl/audio_output.hpp"
#include "host/sdl/desktop_pc.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/sdl/window_view.hpp"
#include "support/screen_text.hpp"
#include "test_files.hpp"

namespace vortelan::realtime {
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

// The PC with a player's steps, each done when its time has come, on the game's own thread
// where SDL wants its joysticks handled: just before the PC takes its input.
class PlayedPc final : public DesktopPc {
 public:
  using DesktopPc::DesktopPc;
  void at(std::chrono::milliseconds when, std::function<void()> step) {
    steps_.push_back({when, std::move(step)});
  }

 protected:
  void take_input() override {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) started_at_ = now;
    started_ = true;
    while (next_ < steps_.size() && now - started_at_ >= steps_[next_].when) steps_[next_++].step();
    DesktopPc::take_input();
  }

 private:
  struct Step {
    std::chrono::milliseconds when;
    std::function<void()> step;
  };
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool started_ = false;
  std::chrono::steady_clock::time_point started_at_;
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
  const std::string folder = testing::scratch_path("pads");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);

  auto signals = std::make_unique<StopSignals>();
  signals->event_queue_running();
  SDL_Window* window =
      SDL_CreateWindow("VORTELAN", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  std::string error;
  auto recorder = record_to_file(folder + "/session.txt", error);
  ASSERT_NE(recorder, nullptr) << error;
  TimingLog log(nullptr);
  model::RunResult result;
  {
    WindowView view(window, Aspect::four_by_three);
    RunClock clock;
    AudioOutput audio(model::SpeakerFilter::on, 0.3f, clock, std::cerr);
    PlayedPc pc(clock, view, audio, *signals, log, DesktopPcSettings{false, folder + "/shots"});
    pc.record_to(recorder.get());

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
    clock.start();
    audio.start();
    result = pc.run();
    ASSERT_TRUE(recorder->finish(pc.time_ns(), error)) << error;
  }
  SDL_DestroyWindow(window);
  signals.reset();
  // SDL stays up until the test program ends: shutting down after virtual joysticks unloads a
  // library that still holds a little memory, which the sanitizer build's leak checker would
  // take for a leak of the game's (the program itself, with real pads, shuts SDL down).

  EXPECT_TRUE(result.exited) << "the game did not end through its warning";
  const std::string session = testing::file_contents(folder + "/session.txt");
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
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vortelan::realtime
