// The libretro core's figures, through the libretro API: the CPU of retro_run for a frame idle
// and playing, and the time of a save and of a load after 10 minutes, an hour and eight hours
// of session, in the running core (rewind, run-ahead, a quick load) and in a core that did not
// write the state (another process, another build: a replay). bench/compare_libretro.sh runs
// it against two builds side by side.
#include <benchmark/benchmark.h>
#include <libretro-common/libretro.h>

#include <cstdint>
#include <vector>

#include "frontend.hpp"
#include "host/libretro/session.hpp"
#include "machine/keyboard.hpp"

namespace {

using vortelan::libretro::Session;
using vortelan::testing::Frontend;

constexpr std::uint32_t fps = vortelan::libretro::frames_per_second;
constexpr std::uint32_t minute = 60 * fps;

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

// The simulation benchmark's rounds, one every two minutes: a Normal game of two puffs and a
// death by a full gauge, and a Cancer game of two puffs and its countdown.
std::vector<std::uint8_t> rounds_of_play(std::uint32_t frames) {
  using namespace vortelan;
  std::vector<Key> keys;
  press(keys, 0.1, 0.15, scan_1);
  for (double c = 2; (c + 120) * fps <= frames; c += 120) {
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
  return state_of(keys, frames);
}

// A key change every 100 ms, the most a state is made for: into a Normal game, then Space down
// and up in turn.
std::vector<std::uint8_t> a_change_every_100ms(std::uint32_t frames) {
  using namespace vortelan;
  std::vector<Key> keys;
  press(keys, 0.1, 0.15, scan_1);
  press(keys, 2, 2.05, scan_space);
  press(keys, 3, 3.05, scan_1);
  for (std::uint32_t frame = 8 * fps; frame + 12 <= frames; frame += 12) {
    keys.push_back({frame, scan_space});
    keys.push_back({frame + 6, scan_space | scan_break_bit});
  }
  return state_of(keys, frames);
}

using StateMaker = std::vector<std::uint8_t> (*)(std::uint32_t frames);

// A state the running core wrote itself, after it was brought to the session's end.
std::vector<std::uint8_t> saved_by(Frontend& core, StateMaker make, std::uint32_t frames) {
  if (!core.load(make(frames))) return {};
  return core.save();
}

void load_in_the_running_core(benchmark::State& state, StateMaker make) {
  Frontend core;
  const std::vector<std::uint8_t> saved =
      saved_by(core, make, static_cast<std::uint32_t>(state.range(0)) * minute);
  if (saved.empty()) state.SkipWithError("the state was refused");
  for (auto _ : state) {
    if (!core.load(saved)) state.SkipWithError("the state was refused");
  }
  state.counters["state_bytes"] = static_cast<double>(saved.size());
  // The part of the state that is the snapshot, its size in the header from the second version.
  if (saved.size() >= 32 && saved[8] >= 2) {
    state.counters["snapshot_bytes"] = saved[28] | saved[29] << 8 | saved[30] << 16;
  }
}
BENCHMARK_CAPTURE(load_in_the_running_core, change_every_100ms, a_change_every_100ms)
    ->Arg(10)
    ->Arg(60)
    ->Arg(480)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(load_in_the_running_core, rounds_of_play, rounds_of_play)
    ->Arg(10)
    ->Arg(60)
    ->Arg(480)
    ->Unit(benchmark::kMicrosecond);

// The state of a session that this core did not play: what another process or build loads.
void load_elsewhere(benchmark::State& state, StateMaker make) {
  Frontend core;
  const std::vector<std::uint8_t> written =
      make(static_cast<std::uint32_t>(state.range(0)) * minute);
  for (auto _ : state) {
    if (!core.load(written)) state.SkipWithError("the state was refused");
  }
}
BENCHMARK_CAPTURE(load_elsewhere, rounds_of_play, rounds_of_play)
    ->Arg(10)
    ->Arg(60)
    ->Arg(480)
    ->Unit(benchmark::kMillisecond);

void save(benchmark::State& state) {
  Frontend core;
  const std::vector<std::uint8_t> saved =
      saved_by(core, a_change_every_100ms, static_cast<std::uint32_t>(state.range(0)) * minute);
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out = core.save();
    benchmark::DoNotOptimize(out.data());
  }
  if (out != saved) state.SkipWithError("the state saved is not the one saved before");
}
BENCHMARK(save)->Arg(10)->Arg(480)->Unit(benchmark::kMicrosecond);

// To a Normal game: sound on, the title, the mode.
void into_a_game(Frontend& core) {
  core.run(0, 18);
  core.press(1u << RETRO_DEVICE_ID_JOYPAD_Y, 3, 120);
  core.press(1u << RETRO_DEVICE_ID_JOYPAD_B, 3, 30);
  core.press(1u << RETRO_DEVICE_ID_JOYPAD_Y, 3, 300);
}

// The frontend's call for one frame: the game's work in it, the picture and the sound, and the
// turn to the game and back. CPU is the whole process's, so a second thread's share counts.
void run_frame(benchmark::State& state, bool playing) {
  Frontend core;
  core.keep_pictures = false;  // the copy is the frontend's work
  into_a_game(core);
  std::uint64_t frame = 0;
  for (auto _ : state) {
    // What the frontend kept of the last frame's sound would grow without end, and its
    // growing would be timed with the frame.
    core.audio.clear();
    core.audio_batches.clear();
    // Playing: puffs of two seconds, two seconds apart. Idle: the play screen, no key.
    core.run(playing && frame++ % 240 < 120 ? 1u << RETRO_DEVICE_ID_JOYPAD_B : 0);
  }
}
BENCHMARK_CAPTURE(run_frame, idle, false)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(run_frame, playing, true)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
