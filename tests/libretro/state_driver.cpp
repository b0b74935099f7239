// The core through the tests' frontend, for the tests that carry its states from one build to
// another (another processor's among them): a fixed run of the pad, a state saved at one frame
// or loaded there, and what the run shows and plays from that frame on.
//
//   libretro_state_driver AT END [--save FILE | --load FILE] [--end FILE] [--screens FILE]
//                                [--sound FILE]
//
// Without --load the run starts at frame 0, saving its state at frame AT with --save; with
// --load it starts from the state of frame AT. Either way it goes on to frame END: --screens
// gets the screens of frames AT to END - 1 (a colour number a byte), --sound their sound (16-bit
// stereo pairs, in the processor's byte order), and --end the state at END.
#include <libretro-common/libretro.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend.hpp"

namespace {

using vortelan::testing::Frontend;

constexpr std::uint16_t bit(unsigned id) {
  return static_cast<std::uint16_t>(1u << id);
}

// Sound on, through the title to normal mode, a puff held over the frame AT that the tests
// save in, a second one, and a death by a third held too long.
std::uint16_t buttons_at(int frame) {
  struct Hold {
    int from, to;
    unsigned button;
  };
  static constexpr Hold holds[] = {
      {18, 21, RETRO_DEVICE_ID_JOYPAD_Y},      // sound on
      {120, 123, RETRO_DEVICE_ID_JOYPAD_B},    // on from the title
      {150, 153, RETRO_DEVICE_ID_JOYPAD_Y},    // normal mode
      {300, 520, RETRO_DEVICE_ID_JOYPAD_B},    // a puff
      {800, 900, RETRO_DEVICE_ID_JOYPAD_B},    // another
      {1000, 1500, RETRO_DEVICE_ID_JOYPAD_B},  // held until the figure dies
  };
  std::uint16_t held = 0;
  for (const Hold& h : holds) {
    if (frame >= h.from && frame < h.to) held |= bit(h.button);
  }
  return held;
}

bool write(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out.flush());
}

int fail(const std::string& message) {
  std::fprintf(stderr, "libretro_state_driver: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    return fail(
        "usage: libretro_state_driver AT END [--save|--load|--end|--screens|--sound FILE]...");
  }
  const int at = std::stoi(argv[1]);
  const int end = std::stoi(argv[2]);
  std::string save, load, end_state, screens, sound;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--save") {
      save = argv[i + 1];
    } else if (option == "--load") {
      load = argv[i + 1];
    } else if (option == "--end") {
      end_state = argv[i + 1];
    } else if (option == "--screens") {
      screens = argv[i + 1];
    } else if (option == "--sound") {
      sound = argv[i + 1];
    } else {
      return fail("unknown option " + option);
    }
  }

  Frontend core;
  int frame = 0;
  if (!load.empty()) {
    std::ifstream in(load, std::ios::binary);
    const std::vector<std::uint8_t> state{std::istreambuf_iterator<char>(in), {}};
    core.run();
    if (!core.load(state)) return fail("the core refused the state in " + load);
    frame = at;
  }
  std::vector<std::uint8_t> shown;
  std::size_t heard = 0;
  for (; frame < end; ++frame) {
    if (frame == at && !save.empty()) {
      const std::vector<std::uint8_t> state = core.save();
      if (!write(save, state.data(), state.size())) return fail("cannot write " + save);
    }
    if (frame == at) heard = core.audio.size();
    core.run(buttons_at(frame));
    if (frame < at) continue;
    for (const int colour : core.screen()) shown.push_back(static_cast<std::uint8_t>(colour));
  }
  if (!screens.empty() && !write(screens, shown.data(), shown.size())) {
    return fail("cannot write " + screens);
  }
  if (!sound.empty() && !write(sound, core.audio.data() + heard,
                               (core.audio.size() - heard) * sizeof(core.audio[0]))) {
    return fail("cannot write " + sound);
  }
  if (!end_state.empty()) {
    const std::vector<std::uint8_t> state = core.save();
    if (!write(end_state, state.data(), state.size())) return fail("cannot write " + end_state);
  }
  return 0;
}
