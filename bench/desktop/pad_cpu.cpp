// Measures the CPU that the desktop host spends with a game controller attached and without:
// the PC runs in a window under the X server in DISPLAY, waits at the title, then is played
// (Space held and let go in turn). A measurement, not a test: it prints the figures.
//
//     sdl_pad_measure [--no-pad] [--seconds N]
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/realtime/timing_log.hpp"
#include "host/realtime/windowed_main.hpp"
#include "host/sdl/system.hpp"

using namespace vortelan::realtime;
using namespace std::chrono_literals;

namespace {

// User and system time of every thread in this process. RUSAGE_SELF leaves out child processes, so
// the xdotool runs do not count towards the game's figure.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The action runs inside the measured span, and the sleep fills what is left of it. An action that
// overruns makes the sleep return at once; the division is by the time really passed, so the
// figure stays right. 100 is one core kept busy: 0.25 s of CPU over 10 s gives 2.5.
template <typename Action>
double cpu_percent_over(std::chrono::milliseconds how_long, Action action) {
  const double before = cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  action();
  std::this_thread::sleep_until(start + how_long);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return 100 * (cpu_seconds() - before) / wall;
}

double monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// The moments the keys of the play were sent, on the timing log's clock.
std::vector<double> pushed;

// Goes straight into SDL's queue and not through the X server. SDL copies the event and lets any
// thread push, so the player thread can call this with a local.
void press_key(SDL_Scancode code, Uint32 type) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = code;
  SDL_PushEvent(&event);
}

}  // namespace

int main(int argc, char** argv) {
  bool pad = true;
  int seconds = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-pad") == 0) {
      pad = false;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--no-pad] [--seconds N]\n", argv[0]);
      return 2;
    }
  }
  // Both hints are set before SDL_Init and before there is a window, so that they hold from the
  // start. The second lets joystick events in while the window has no focus.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  // The pad is a virtual one, so no hardware is needed. It has to follow SDL_Init, which starts
  // the joystick subsystem, and it is attached before the host system begins.
  if (pad) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vortelan measuring pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // SDL finds a mapping by the GUID, so the string is built from the one this device was given.
    // b0 to b4 are button indexes and a5 is an axis.
    SDL_GameControllerAddMapping((std::string(guid) + ",Vortelan measuring pad,a:b0,b:b1,x:b2,"
                                                      "y:b3,back:b4,righttrigger:a5,")
                                     .c_str());
  }
  char log_path[] = "/tmp/vortelan-pad-measure-XXXXXX";
  // mkstemp writes the final name over the X's, hence the writable array. Only the name is wanted,
  // so the descriptor is closed.
  const int log_fd = mkstemp(log_path);
  if (log_fd < 0) return 1;
  close(log_fd);
  TimingLog log(log_path);
  // Written by the player thread and read here only after the join, so they need no lock; the same
  // goes for pushed.
  double waiting = 0, playing = 0;
  {
    vortelan::sdl::System system(vortelan::sdl::Folders{"", "/nonexistent"});
    system.begin();
    // The window keeps the main thread busy, so the keys and the timing come from a second thread.
    // It holds references to locals of main and must be joined before they go.
    std::thread player([&] {
      std::this_thread::sleep_for(700ms);
      press_key(SDL_SCANCODE_1, SDL_KEYDOWN);
      press_key(SDL_SCANCODE_1, SDL_KEYUP);
      // Keeps the work of starting up out of the idle figure.
      std::this_thread::sleep_for(4s);
      waiting = cpu_percent_over(std::chrono::seconds(seconds), [] {});
      // Space leaves the title and 1 picks the mode; the pause after them keeps that change out of
      // the playing figure.
      press_key(SDL_SCANCODE_SPACE, SDL_KEYDOWN);
      press_key(SDL_SCANCODE_SPACE, SDL_KEYUP);
      std::this_thread::sleep_for(1s);
      press_key(SDL_SCANCODE_1, SDL_KEYDOWN);
      press_key(SDL_SCANCODE_1, SDL_KEYUP);
      std::this_thread::sleep_for(3s);
      playing = cpu_percent_over(std::chrono::seconds(seconds), [&] {
        // Real keys through the X server, which wake the wait as a player's would.
        for (int puff = 0; puff < seconds; ++puff) {
          for (const char* command : {"xdotool keydown space", "xdotool keyup space"}) {
            // Taken before the command starts, so the latency includes the time xdotool needs to
            // launch.
            pushed.push_back(monotonic_ns());
            if (std::system(command) != 0) std::fprintf(stderr, "%s failed\n", command);
            std::this_thread::sleep_for(command[8] == 'd' ? 400ms : 600ms);
          }
        }
      });
      // Sent once both figures are in, to end the window's loop on the main thread, which then
      // reaches the join.
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    Settings run;
    run.scale = 3;
    run.pause_when_away = false;
    play_in_window(system, run, run, nullptr, log);
    player.join();
  }
  // Comes after the block, so that the host system is destroyed while SDL is still up.
  SDL_Quit();
  // From a key sent (xdotool started) to its byte delivered to the game, for Space.
  std::ifstream lines(log_path);
  std::vector<double> delivered;
  std::string event;
  unsigned long long ns = 0;
  while (lines >> event >> ns) {
    std::string rest;
    std::getline(lines, rest);
    // The number's extraction stops before the blank, so the rest of the line still begins with
    // it. 39 is Space's make code and B9 its break code (39 with the top bit set).
    if (event == "delivered" && (rest == " 39" || rest == " B9")) {
      delivered.push_back(static_cast<double>(ns));
    }
  }
  // The last of the deliveries are the played keys'.
  std::vector<double> latencies;
  // The Space that left the title is delivered too but is not in pushed, so the pairs are matched
  // from the end: with 20 keys pushed and 22 delivered, the first 2 are passed over. With fewer
  // deliveries than pushes nothing can be paired, and the line printed shows 0 keys.
  if (delivered.size() >= pushed.size()) {
    const std::size_t first = delivered.size() - pushed.size();
    for (std::size_t i = 0; i < pushed.size(); ++i) {
      latencies.push_back((delivered[first + i] - pushed[i]) / 1e6);
    }
  }
  std::remove(log_path);
  std::sort(latencies.begin(), latencies.end());
  // For an even count this is the upper of the two middle values: of 20, the eleventh.
  const double median = latencies.empty() ? 0 : latencies[latencies.size() / 2];
  const double worst = latencies.empty() ? 0 : latencies.back();
  std::printf(
      "%s: %.2f %% of a core waiting at the title, %.2f %% while playing; a key's byte reached "
      "the game %.2f ms (median) and at most %.2f ms after its event (%zu keys)\n",
      pad ? "with a pad attached" : "without a pad", waiting, playing, median, worst,
      latencies.size());
  return 0;
}
