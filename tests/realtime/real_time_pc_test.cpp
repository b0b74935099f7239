// A session on a real clock, recorded, must replay in virtual time to the same screens, score
// and record, wherever its key bytes fall against the ticks and however the game's work is
// spread over real time.
#include "host/realtime/real_time_pc.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <random>
#include <variant>

#include "game/game_state.hpp"
#include "host/headless/script.hpp"
#include "host/model/tick_clock.hpp"
#include "host/model/virtual_pc.hpp"
#include "host/realtime/session_recorder.hpp"
#include "machine/keyboard.hpp"
#include "realtime/fake_system.hpp"
#include "support/test_pc.hpp"

namespace vortelan::realtime {
namespace {

using Screen = std::array<std::uint8_t, 0x4000>;
using testing::ms;

Screen copy_of(const std::uint8_t* memory) {
  Screen screen;
  std::memcpy(screen.data(), memory, screen.size());
  return screen;
}

// What a session's player does, at moments of real time.
struct Input {
  enum class Kind { byte, shot, quit };
  std::uint64_t at_ns;
  Kind kind;
  std::uint8_t byte = 0;
  std::string name;
};

// Work that takes real time, waits that oversleep, keys that come while the game works: what
// the desktop's own clock and events do, from a seed.
class SimulatedDesktop final : public RealTimePc {
 public:
  SimulatedDesktop(std::vector<Input> inputs, std::uint32_t seed)
      : inputs_(std::move(inputs)), random_(seed) {}

  std::map<std::string, Screen> shots;

 protected:
  std::uint64_t clock_ns() override {
    // Most polls take a few hundred ns, some next to nothing. The game is held up now and then,
    // most often while it answers a tick, when the order of what it sees matters most.
    const std::uint64_t since_tick =
        time_ns() - model::tick_time_ns(model::ticks_elapsed(time_ns()));
    if (fast_polls_ > 0) {
      --fast_polls_;
      now_ += random_() % 25;
      return now_;
    }
    const std::uint32_t roll = random_() % 30'000;
    if (roll < 6) {
      now_ += ms(60);  // more than a tick
    } else if (since_tick < 200'000 && roll < 2'000) {
      now_ += 500'000 + random_() % 2'500'000;
    } else if (roll < 15) {
      now_ += 200'000 + random_() % 8'000'000;
    } else if (roll < 10'000) {
      now_ += random_() % 40;
    } else {
      now_ += 100 + random_() % 1'900;
    }
    return now_;
  }

  void take_input() override {
    while (next_ < inputs_.size() && inputs_[next_].at_ns <= now_) {
      const Input& input = inputs_[next_++];
      speed_up_sometimes();
      if (input.kind == Input::Kind::byte) key_byte_received(input.byte);
      if (input.kind == Input::Kind::shot) shot_wanted_ = input.name;
      if (input.kind == Input::Kind::quit) stop();
    }
    // A session that went astray would wait for keys for ever.
    if (next_ == inputs_.size() && now_ > inputs_.back().at_ns + ms(60'000)) stop();
  }

  void sleep_until(std::uint64_t deadline_ns) override {
    const std::uint64_t wake = deadline_ns + random_() % 60'000;
    if (next_ < inputs_.size() && inputs_[next_].at_ns < wake) {
      const std::uint64_t late = random_() % 2 == 0 ? 0 : random_() % 20'000;
      now_ = std::max(now_, inputs_[next_].at_ns + late);
    } else {
      now_ = wake;
    }
    speed_up_sometimes();
  }

  void at_rest() override {
    if (shot_wanted_.empty()) return;
    shots[shot_wanted_] = copy_of(screen());
    if (recorder() != nullptr) recorder()->shot(time_ns(), shot_wanted_);
    shot_wanted_.clear();
  }

 private:
  // A stretch of polls so quick that the game answers and rests again within a microsecond.
  void speed_up_sometimes() { fast_polls_ = random_() % 3 == 0 ? 300 : 0; }

  std::vector<Input> inputs_;
  int fast_polls_ = 0;
  std::size_t next_ = 0;
  std::mt19937 random_;
  std::uint64_t now_ = 0;
  std::string shot_wanted_;
};

class ReplayPc final : public model::VirtualPc {
 public:
  std::map<std::string, Screen> shots;

 protected:
  void take_shot(const std::string& name) override { shots[name] = copy_of(screen()); }
};

struct Outcome {
  model::RunResult result;
  std::uint32_t score = 0;
  std::uint32_t record = 0;
  std::map<std::string, Screen> shots;
};

// Moves a moment next to a tick now and then: just before it, just after it, or a little after
// it, while the game may still be answering it.
std::uint64_t near_a_tick(std::uint64_t at_ns, std::mt19937& random) {
  const std::uint64_t tick = model::tick_time_ns(model::ticks_elapsed(at_ns) + 1);
  switch (random() % 4) {
    case 0:
      return tick - 1 - random() % 1'500;
    case 1:
      return tick + random() % 1'500;
    case 2:
      return tick + 20'000 + random() % 1'500'000;
    default:
      return at_ns;
  }
}

// Sound on, the title, the normal game; puffs of several lengths, the last to the death, with
// shots along the way; a second game, then Esc through the health warning, or a quit by the
// window in the middle of it.
std::vector<Input> session(std::uint32_t seed, bool quit_by_window) {
  std::mt19937 random(seed);
  std::vector<Input> inputs;
  auto key = [&](double at_ms, std::uint8_t make, double hold_ms) {
    const std::uint64_t down = near_a_tick(ms(at_ms), random);
    inputs.push_back({down, Input::Kind::byte, make, {}});
    // Some presses repeat, as a held key does.
    if (hold_ms > 700 && random() % 2 == 0) {
      inputs.push_back({down + ms(500), Input::Kind::byte, make, {}});
    }
    inputs.push_back({near_a_tick(down + ms(hold_ms), random),
                      Input::Kind::byte,
                      static_cast<std::uint8_t>(make | scan_break_bit),
                      {}});
  };
  // Space again a fraction of a microsecond after its release, as an event of its own, held
  // through the exhaling, which does not look at it.
  auto press_again = [&] {
    const std::uint64_t release = inputs.back().at_ns;
    inputs.push_back({release + 100 + random() % 300, Input::Kind::byte, scan_space, {}});
    inputs.push_back({release + ms(300),
                      Input::Kind::byte,
                      static_cast<std::uint8_t>(scan_space | scan_break_bit),
                      {}});
  };
  auto shot = [&](double at_ms, const char* name) {
    inputs.push_back({near_a_tick(ms(at_ms), random), Input::Kind::shot, 0, name});
  };
  const double jitter = static_cast<double>(random() % 400);
  key(500 + jitter, scan_1, 100);
  shot(1'000, "title");
  key(2'200 + jitter, scan_space, 100);
  // The normal game chosen by a tap whose press and release come at the same moment.
  const std::uint64_t tap = near_a_tick(ms(2'800), random);
  inputs.push_back({tap, Input::Kind::byte, scan_1, {}});
  inputs.push_back(
      {tap, Input::Kind::byte, static_cast<std::uint8_t>(scan_1 | scan_break_bit), {}});
  shot(4'000, "jingle");
  key(7'000 + jitter, scan_space, 900 + jitter);
  press_again();
  shot(10'500, "first");
  key(11'000, scan_space, 700 + jitter / 2);
  press_again();
  shot(14'500, "second");
  key(15'000 + jitter, scan_space, 5'000);
  shot(17'600 + jitter, "dying");
  shot(25'000, "dead");
  key(33'000, scan_space, 100);
  key(33'600, scan_1, 100);
  key(37'500 + jitter, scan_space, 1'200);
  press_again();
  shot(41'000, "again");
  if (quit_by_window) {
    // Space and Esc at the same moment, then the window closes while Esc is held.
    inputs.push_back({ms(41'500), Input::Kind::byte, scan_space, {}});
    inputs.push_back({ms(41'500), Input::Kind::byte, scan_escape, {}});
    inputs.push_back({ms(42'000), Input::Kind::quit, 0, {}});
  } else {
    key(41'500, scan_escape, 100);
    shot(42'000, "warning");
    key(42'500, scan_escape, 100);
  }
  std::stable_sort(inputs.begin(), inputs.end(),
                   [](const Input& a, const Input& b) { return a.at_ns < b.at_ns; });
  return inputs;
}

Outcome run_on_the_desktop(std::vector<Input> inputs, std::uint32_t seed, std::string& script) {
  SessionRecorder recorder(testing::memory_sink(script), "session.txt");
  SimulatedDesktop pc(std::move(inputs), seed);
  pc.record_to(&recorder);
  Outcome outcome;
  outcome.result = pc.run();
  std::string error;
  EXPECT_TRUE(recorder.finish(pc.time_ns(), error)) << error;
  outcome.score = game_state.score;
  outcome.record = game_state.record;
  outcome.shots = pc.shots;
  return outcome;
}

Outcome replay(const std::string& text) {
  auto script = headless::read_script(text);
  if (const auto* error = std::get_if<headless::ScriptError>(&script)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->message;
    return {};
  }
  ReplayPc pc;
  for (const model::TimedCommand& command : std::get<headless::Script>(script).commands) {
    pc.add(command);
  }
  Outcome outcome;
  outcome.result = pc.run();
  outcome.score = game_state.score;
  outcome.record = game_state.record;
  outcome.shots = pc.shots;
  return outcome;
}

class RecordedSession : public ::testing::TestWithParam<std::tuple<std::uint32_t, bool>> {};

TEST_P(RecordedSession, ReplaysToTheSameScreensScoreAndRecord) {
  const auto [seed, quit_by_window] = GetParam();
  std::string script;
  const Outcome desktop = run_on_the_desktop(session(seed, quit_by_window), seed, script);
  const Outcome replayed = replay(script);

  // The session went where it was meant to: two games, a record, the ending asked for.
  EXPECT_EQ(desktop.result.exited, !quit_by_window);
  EXPECT_GT(desktop.record, 0u);
  EXPECT_GT(desktop.score, 0u);
  ASSERT_EQ(desktop.shots.size(), quit_by_window ? 7u : 8u);

  EXPECT_EQ(replayed.result.exited, desktop.result.exited);
  EXPECT_EQ(replayed.result.code, desktop.result.code);
  EXPECT_EQ(replayed.score, desktop.score);
  EXPECT_EQ(replayed.record, desktop.record);
  ASSERT_EQ(replayed.shots.size(), desktop.shots.size());
  for (const auto& [name, screen] : desktop.shots) {
    EXPECT_TRUE(replayed.shots.count(name) != 0 && replayed.shots.at(name) == screen)
        << "the shot " << name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RecordedSession,
                         ::testing::Combine(::testing::Range(1u, 65u), ::testing::Bool()));

// A system whose every look at its input is slow, as Wine's is on a busy machine (a look that
// finds nothing gives up the processor for another program's time slice), and whose polls are
// quick. The game, waiting at its sound question, looks only as it waits: a slow look is not
// taken for the game's own work, after which it would look again at once, and then spend its
// time looking rather than keeping up with the clock.
class SlowLooks final : public RealTimePc {
 public:
  int looks = 0;
  int waits = 0;

 protected:
  std::uint64_t clock_ns() override { return now_ += 1'000; }
  void take_input() override {
    ++looks;
    now_ += ms(5);
    if (now_ > ms(2'000)) stop();
  }
  void at_rest() override { ++waits; }
  void sleep_until(std::uint64_t deadline_ns) override { now_ = std::max(now_, deadline_ns); }

 private:
  std::uint64_t now_ = 0;
};

TEST(RealTimePc, ASlowLookAtInputIsNotTakenForTheGamesWork) {
  SlowLooks pc;
  pc.run();
  EXPECT_GT(pc.waits, 30);
  EXPECT_EQ(pc.looks, pc.waits + 1) << "the last look ends the run before the game rests";
}

}  // namespace
}  // namespace vortelan::realtime
