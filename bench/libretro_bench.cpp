// The libretro core's figures, through the libretro API: the time of retro_run for a frame of
// play, of a save, and of loading the state of an hour-long session (which replays the hour).
#include <benchmark/benchmark.h>
#include <libretro-common/libretro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend.hpp"
#include "host/libretro/session.hpp"
#include "machine/keyboard.hpp"

namespace {

using vortelan::libretro::Session;
using vortelan::testing::Frontend;

constexpr std::uint32_t fps = vortelan::libretro::frames_per_second;
constexpr std::uint32_t hour = 60 * 60 * fps;

struct Key {
  std::uint32_t frame;
  std::uint8_t byte;
};

std::vector<std::uint8_t> state_of(const std::vector<Key>& keys, std::uint32_t frames) {
  Session session;
  std::size_t next = 0;
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    while (next < keys.size() && keys[next].frame == frame) session.add_key(keys[next++].byte);
    session.end_frame();
  }
  std::vector<std::uint8_t> state(Session::state_size);
  session.write(state);
  return state;
}

void press(std::vector<Key>& keys, double from_s, double to_s, std::uint8_t make) {
  keys.push_back({static_cast<std::uint32_t>(from_s * fps), make});
  keys.push_back({static_cast<std::uint32_t>(to_s * fps),
                  static_cast<std::uint8_t>(make | vortelan::scan_break_bit)});
}

// An hour of the simulation benchmark's rounds: a Normal game of two puffs and a death by a
// full gauge, and a Cancer game of two puffs and its countdown, every two minutes.
std::vector<std::uint8_t> hour_of_play() {
  using namespace vortelan;
  std::vector<Key> keys;
  press(keys, 0.1, 0.15, scan_1);
  for (double c = 2; c + 120 <= 3600; c += 120) {
    press(keys, c, c + 0.05, scan_space);
    press(keys, c + 1, c + 1.05, scan_1);
    press(keys, c + 5, c + 7, scan_space);
    press(keys, c + 10, c + 12, scan_space);
    press(keys, c + 15, c + 25, scan_space);
    press(keys, c + 31, c + 31.05, scan_space);
    press(keys, c + 32, c + 32.05, scan_2);
    press(keys, c + 36, c + 37, scan_space);
    press(keys, c + 41, c + 42, scan_space);
  }
  return state_of(keys, hour);
}

// An hour of a key change every 100 ms: into a Normal game, then Space down and up in turn.
std::vector<std::uint8_t> hour_of_changes() {
  using namespace vortelan;
  std::vector<Key> keys;
  press(keys, 0.1, 0.15, scan_1);
  press(keys, 2, 2.05, scan_space);
  press(keys, 3, 3.05, scan_1);
  for (std::uint32_t frame = 8 * fps; frame + 12 <= hour; frame += 12) {
    keys.push_back({frame, scan_space});
    keys.push_back({frame + 6, scan_space | scan_break_bit});
  }
  return state_of(keys, hour);
}

void load(benchmark::State& state, const std::vector<std::uint8_t>& saved) {
  Frontend core;
  for (auto _ : state) {
    if (!core.load(saved)) state.SkipWithError("the state was refused");
  }
  state.counters["state_bytes"] = static_cast<double>(saved.size());
}

void load_an_hour_of_play(benchmark::State& state) {
  load(state, hour_of_play());
}
BENCHMARK(load_an_hour_of_play)->Unit(benchmark::kMillisecond);

void load_an_hour_of_a_change_every_100ms(benchmark::State& state) {
  load(state, hour_of_changes());
}
BENCHMARK(load_an_hour_of_a_change_every_100ms)->Unit(benchmark::kMillisecond);

// A frame of play: the game's work in one frame, the picture and the sound, and the hand-over
// to the game's thread and back.
void run_a_frame(benchmark::State& state) {
  Frontend core;
  core.run(0, 18);
  core.press(1u << RETRO_DEVICE_ID_JOYPAD_Y, 3, 120);  // sound on
  core.press(1u << RETRO_DEVICE_ID_JOYPAD_B, 3, 30);   // the title
  core.press(1u << RETRO_DEVICE_ID_JOYPAD_Y, 3, 300);  // a Normal game
  std::uint64_t frame = 0;
  for (auto _ : state) {
    // What the frontend kept of the last frame's sound would grow without end, and its
    // growing would be timed with the frame.
    core.audio.clear();
    core.audio_batches.clear();
    // Puffs of two seconds, two seconds apart.
    core.run(frame++ % 240 < 120 ? 1u << RETRO_DEVICE_ID_JOYPAD_B : 0);
  }
}
BENCHMARK(run_a_frame)->Unit(benchmark::kMicrosecond);

void save_an_hour(benchmark::State& state) {
  Frontend core;
  const std::vector<std::uint8_t> saved = hour_of_changes();
  core.load(saved);
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out = core.save();
    benchmark::DoNotOptimize(out.data());
  }
  if (out != saved) state.SkipWithError("the state saved is not the one loaded");
}
BENCHMARK(save_an_hour)->Unit(benchmark::kMicrosecond);

}  // namespace
