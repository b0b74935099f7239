// Whole sessions from the scripts in scenarios/, checked as a player would see and hear them:
// the numbers and texts on the shots, and the tones in the trace. Expected values come from the
// game's rules; the scripts say at which ticks the keys go down and up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "draw/code_page_852.hpp"
#include "headless_support.hpp"

namespace vortelan::testing {
namespace {

constexpr long divisor(long hz) {
  return 1'193'180 / hz;
}

// One run of a scenario with shots and a trace.
class Scenario {
 public:
  explicit Scenario(const std::string& name) {
    status_ = run_headless(
        {"--headless", scenario(name), "--shots", dir_ / "shots", "--trace", dir_ / "trace.txt"});
    trace_ = read_trace(dir_ / "trace.txt");
  }
  const Status& status() const { return status_; }
  const std::vector<TraceLine>& trace() const { return trace_; }
  Shot shot(const std::string& name) const { return load_shot(dir_ / ("shots/" + name + ".png")); }
  bool has_shot(const std::string& name) const {
    return std::filesystem::exists(dir_.path() / "shots" / (name + ".png"));
  }

  // The tone lines from a time on, up to but not including a time.
  std::vector<TraceLine> tones(std::uint64_t from_us, std::uint64_t to_us) const {
    std::vector<TraceLine> lines;
    for (const TraceLine& line : trace_) {
      if (line.us >= from_us && line.us < to_us && tone_divisor(line) >= 0) lines.push_back(line);
    }
    return lines;
  }

 private:
  TempDir dir_;
  Status status_;
  std::vector<TraceLine> trace_;
};

std::string tone(long hz) {
  return "tone " + std::to_string(divisor(hz));
}

// The play screen's fields.
long long score(const Shot& s) {
  return s.number_at(64, 0);
}
long long record(const Shot& s) {
  return s.number_at(64, 8);
}
long long countdown(const Shot& s) {
  return s.number_at(231, 0);
}

// The gauge's interior is x 11..35 and y 31..131; it fills upward from its bottom row.
int gauge_rows(const Shot& s) {
  int rows = 0;
  for (int y = 31; y <= 131; ++y) {
    bool full = true;
    for (int x = 11; x <= 35; ++x) full = full && s.pixel(x, y) != 0;
    rows += full;
  }
  return rows;
}

// The growth of the gauge while Space is held: a tone of gauge + 32 Hz at each step, one a
// tick, and nothing else on the speaker in between.
void expect_inhale(const Scenario& run, std::uint64_t first_step_tick,
                   const std::vector<int>& gauge_after_each_step) {
  const std::uint64_t last_step_tick = first_step_tick + gauge_after_each_step.size() - 1;
  const auto lines = run.tones(tick_us(first_step_tick), tick_us(last_step_tick) + 1);
  ASSERT_EQ(lines.size(), gauge_after_each_step.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i],
              (TraceLine{tick_us(first_step_tick + i), tone(gauge_after_each_step[i] + 32)}))
        << "step " << i + 1;
  }
}

std::vector<int> steps_of(int count, int each) {
  std::vector<int> gauge;
  for (int i = 1; i <= count; ++i) gauge.push_back(i * each);
  return gauge;
}

// A ring of the burst head: its points lie at r from (160, 32), each pushed down and to the
// right by the same 0 to 3 pixels. It is the only thing drawn between the texts at the top and
// the shoulders.
void expect_ring(const Shot& s, int r) {
  int pixels = 0;
  for (int y = 16; y < 56; ++y) {
    for (int x = 40; x < 320; ++x) {
      if (s.pixel(x, y) == 0) continue;
      ++pixels;
      bool on_ring = false;
      for (int k = 0; k <= 3; ++k) {
        const double d = std::hypot(x - 160.0 - k, y - 32.0 - k);
        on_ring = on_ring || std::abs(d - r) <= 1.5;
      }
      EXPECT_TRUE(on_ring) << "pixel (" << x << ", " << y << ") is off ring " << r;
    }
  }
  EXPECT_GE(pixels, r) << "ring " << r;
}

void expect_health_warning(const Shot& s) {
  EXPECT_EQ(s.centred(80, "MINISTER ZA ZDRAVSTVO OPOZARJA:"), "MINISTER ZA ZDRAVSTVO OPOZARJA:");
  EXPECT_EQ(s.centred(96, "KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS."),
            "KAJENJE ŠKODUJE VAM IN LJUDEM OKOLI VAS.");
  EXPECT_EQ(s.centred(104, "OPUSTITE KAJENJE: POKLIČITE 080 27 77."),
            "OPUSTITE KAJENJE: POKLIČITE 080 27 77.");
}

bool shows_new_record(const Shot& s) {
  return s.shows_text(160 - 4 * 11, 120, "NOV REKORD!"_cp852);
}

TEST(NormalPuffs, EachPuffBanksItsStepsTimesItsStepSize) {
  const Scenario run("normal_puffs.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  struct Case {
    const char* shot;
    long long score;
  };
  const Case cases[] = {
      {"start", 0},
      {"after-1", 26},           // puff 1: 26 steps of 1
      {"after-2", 26 + 22},      // puff 2: 11 steps of 2
      {"after-3", 48},           // a tap: nothing
      {"after-4", 48 + 34 * 3},  // puff 4: 34 steps of 3, above 100 and banked in full
  };
  for (const Case& c : cases) {
    const Shot s = run.shot(c.shot);
    EXPECT_EQ(score(s), c.score) << c.shot;
    EXPECT_EQ(record(s), 0) << c.shot;
    EXPECT_EQ(gauge_rows(s), 0) << c.shot;
  }
}

TEST(NormalPuffs, TheGaugeAndItsToneRiseOnEveryTickWhileSpaceIsHeld) {
  const Scenario run("normal_puffs.script");
  EXPECT_EQ(gauge_rows(run.shot("inhaling")), 16);
  // Puff 1 grows at ticks 125 to 150 and falls silent when Space comes up.
  expect_inhale(run, 125, steps_of(26, 1));
  EXPECT_EQ(run.tones(tick_us(150) + 1, tick_us(151)),
            (std::vector<TraceLine>{{tick_plus_us(150), "tone off"}}));
  // Puff 4, 3 a step, past 100.
  expect_inhale(run, 315, steps_of(34, 3));
  // The tap sounds no inhale tone at all: nothing from its press to the end of its rise.
  EXPECT_TRUE(run.tones(tick_us(260), tick_us(265)).empty());
}

TEST(NormalPuffs, TheTitleZoomsAndTheJingleRisesTickByTick) {
  const Scenario run("normal_puffs.script");
  // The zoom: 16 s + 31 Hz for s = 5 down to 1, the first at the answer to the question.
  const auto zoom = run.tones(0, tick_us(40));
  ASSERT_EQ(zoom.size(), 6u);
  EXPECT_EQ(zoom[0], (TraceLine{tick_plus_us(5), tone(111)}));
  const long zoom_hz[] = {111, 95, 79, 63, 47};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zoom[i].what, tone(zoom_hz[i]));
  EXPECT_EQ(zoom[5].what, "tone off");

  // The jingle: f + d for f = 220, 240, ... 420 and d = 0, 10, 20, 30, one a tick from the
  // press of 1; the last, 450 Hz, sounds on for a 500 ms pause, to the game's start.
  const auto jingle = run.tones(tick_us(50), tick_us(110));
  ASSERT_EQ(jingle.size(), 45u);
  int i = 0;
  for (int f = 220; f < 440; f += 20) {
    for (int d = 0; d <= 30; d += 10, ++i) {
      EXPECT_EQ(jingle[i].what, tone(f + d)) << "tone " << i;
      EXPECT_EQ(jingle[i].us, i == 0 ? tick_plus_us(50) : tick_us(50 + i)) << "tone " << i;
    }
  }
  EXPECT_EQ(jingle[44], (TraceLine{tick_us(103), "tone off"}));
}

TEST(CancerPuffs, EachPuffStartsAgainAtOneAStep) {
  const Scenario run("cancer_puffs.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  const std::vector<int> cancer_gauge = {1,  3,  5,  8,  11, 15, 19, 24, 29,
                                         35, 41, 48, 55, 63, 71, 80, 89, 99};
  expect_inhale(run, 128, std::vector<int>(cancer_gauge.begin(), cancer_gauge.begin() + 14));
  expect_inhale(run, 199, cancer_gauge);
  EXPECT_EQ(gauge_rows(run.shot("inhaling")), 48);

  EXPECT_EQ(score(run.shot("after-a")), 63);
  EXPECT_EQ(score(run.shot("after-b")), 63 + 99);
}

TEST(CancerPuffs, TheCountdownStepsNineteenTicksAfterItsLastStepButNotDuringTheSmoke) {
  const Scenario run("cancer_puffs.script");
  std::vector<std::uint64_t> expected = {122, 142, 177, 197, 217, 252};
  for (std::uint64_t t = 272; t <= 1332; t += 20) expected.push_back(t);
  std::vector<std::uint64_t> steps;
  for (const TraceLine& line : run.tones(0, tick_us(1333))) {
    if (line.what == tone(100)) steps.push_back(line.us);
  }
  ASSERT_EQ(steps.size(), 60u);
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], tick_us(expected[i])) << i;

  EXPECT_EQ(countdown(run.shot("first-step")), 59);
  EXPECT_EQ(countdown(run.shot("after-a")), 57);
  EXPECT_EQ(countdown(run.shot("inhaling")), 56);
  EXPECT_EQ(countdown(run.shot("after-b")), 54);
  EXPECT_EQ(countdown(run.shot("at-1")), 1);
}

TEST(CancerPuffs, DeathAtTheCountdownsEndBringsANewRecord) {
  const Scenario run("cancer_puffs.script");
  // The death's first ring tone, 332 Hz, a tick after the countdown's last step.
  const auto death = run.tones(tick_us(1333) + 1, tick_us(1335));
  ASSERT_FALSE(death.empty());
  EXPECT_EQ(death[0], (TraceLine{tick_us(1334), tone(332)}));

  const Shot s = run.shot("record");
  EXPECT_TRUE(shows_new_record(s));
  EXPECT_EQ(score(s), 162);
  EXPECT_EQ(record(s), 0) << "the field shows the old record until the next play screen";
}

TEST(CancerCountdown, CountsDownFromFiftyNineAndKills) {
  const Scenario run("cancer_countdown.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  EXPECT_EQ(countdown(run.shot("before")), -1) << "no countdown before its first step";
  EXPECT_EQ(countdown(run.shot("at-59")), 59);
  EXPECT_EQ(countdown(run.shot("at-1")), 1);

  // With no puff, a step every 20 ticks (19 and its own), the 60th reaching 0 at tick 1302.
  std::vector<TraceLine> steps;
  for (const TraceLine& line : run.tones(0, tick_us(1303))) {
    if (line.what == tone(100)) steps.push_back(line);
  }
  ASSERT_EQ(steps.size(), 60u);
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].us, tick_us(122 + 20 * i));

  // Death at tick 1303: ring 7 at tick 1310, the ring tones falling from 332 Hz, 4 Hz a tick.
  expect_ring(run.shot("dead"), 7);
  const auto rings = run.tones(tick_us(1304), tick_us(1311));
  ASSERT_EQ(rings.size(), 7u);
  for (std::size_t r = 0; r < rings.size(); ++r) {
    EXPECT_EQ(rings[r], (TraceLine{tick_us(1304 + r), tone(332 - 4 * static_cast<long>(r))}));
  }
}

TEST(RecordRule, ANormalGameKeepsTheRecordAndACancerGameClearsIt) {
  const Scenario run("record_rule.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  const Shot first_death = run.shot("new-record");
  EXPECT_TRUE(shows_new_record(first_death));
  EXPECT_EQ(score(first_death), 26);

  const Shot second = run.shot("game-2");
  EXPECT_EQ(score(second), 0);
  EXPECT_EQ(record(second), 26);
  EXPECT_FALSE(shows_new_record(run.shot("no-record")));

  const Shot third = run.shot("game-3");
  EXPECT_EQ(score(third), 0);
  EXPECT_EQ(record(third), 0);
}

TEST(RecordRule, AFullGaugeKillsWithAGrowingRingThenTheFanfare) {
  const Scenario run("record_rule.script");
  // Puff 2, 2 a step from tick 205: full at tick 254, death at the next tick.
  expect_inhale(run, 205, steps_of(50, 2));
  const Shot ring = run.shot("ring");
  expect_ring(ring, 40);
  EXPECT_EQ(ring.pixel(136, 32), 0) << "the head is gone";

  // 75 rings from tick 255, each with a tone from the next tick on, 332 Hz and 4 Hz lower each
  // time; the last one's is stopped as soon as it starts. Then UMRLI STE three times at 440 Hz,
  // 3 ticks on and 3 off.
  const auto after = run.tones(tick_us(256), tick_us(377));
  ASSERT_EQ(after.size(), 75u + 1 + 6 + 28 + 1);
  for (int r = 0; r < 75; ++r)
    EXPECT_EQ(after[r], (TraceLine{tick_us(256 + r), tone(332 - 4 * r)}));
  EXPECT_EQ(after[75], (TraceLine{tick_us(330), "tone off"}));
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(after[76 + 2 * s], (TraceLine{tick_us(330 + 6 * s), tone(440)}));
    EXPECT_EQ(after[77 + 2 * s], (TraceLine{tick_us(333 + 6 * s), "tone off"}));
  }
  // The fanfare of a new record: 440 to 548 Hz in steps of 4, one a tick.
  for (int i = 0; i < 28; ++i) {
    EXPECT_EQ(after[82 + i], (TraceLine{tick_us(348 + i), tone(440 + 4 * i)}));
  }
  EXPECT_EQ(after[110], (TraceLine{tick_us(376), "tone off"}));
  // No fanfare after the second game's death.
  for (const TraceLine& line : run.tones(tick_us(731), tick_us(800))) {
    EXPECT_TRUE(line.what == tone(440) || line.what == "tone off") << line.what;
  }
}

TEST(SpaceHeld, PassesTheTitleAndStartsTheNextGamesFirstPuff) {
  const Scenario run("space_held.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  const Shot menu = run.shot("menu");
  EXPECT_EQ(menu.centred(100, "PRITISNITE 1 ZA NAVADEN NAČIN"), "PRITISNITE 1 ZA NAVADEN NAČIN");
  EXPECT_EQ(menu.centred(116, "ALI 2 ZA RAKAV NAČIN"), "ALI 2 ZA RAKAV NAČIN");
  // The game starts at tick 463 and its first puff grows from tick 468 on.
  EXPECT_EQ(run.tones(tick_us(463), tick_us(469)),
            (std::vector<TraceLine>{{tick_us(463), "tone off"}, {tick_us(468), tone(33)}}));
}

TEST(Escape, DuringAPuffShowsTheWarningAndEndsOnAFreshPress) {
  const Scenario run("escape_in_play.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  expect_health_warning(run.shot("warning"));
  expect_health_warning(run.shot("still-warning"));
  EXPECT_FALSE(run.has_shot("never"));
  // The last inhale tone sounds on through the warning, to the end of the program.
  const auto& trace = run.trace();
  ASSERT_GE(trace.size(), 4u);
  const std::vector<TraceLine> end(trace.end() - 4, trace.end());
  EXPECT_EQ(end, (std::vector<TraceLine>{{tick_us(130), tone(6 + 32)},
                                         {tick_plus_us(150), "video text"},
                                         {tick_plus_us(150), "tone off"},
                                         {tick_plus_us(150), "exit 0"}}));
}

TEST(Escape, AtTheTitleEndsTheGameAndIsIgnoredAtTheSoundQuestion) {
  const Scenario run("escape_at_title.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  const Shot title = run.shot("title");
  EXPECT_EQ(title.centred(136, "PRITISNITE PRESLEDNICO..."), "PRITISNITE PRESLEDNICO...");
  EXPECT_EQ(title.centred(120, "Različica za današnje računalnike"),
            "Različica za današnje računalnike");
  expect_health_warning(run.shot("warning"));
  // No sound was asked for, so there is no tone at all.
  EXPECT_EQ(run.trace(),
            (std::vector<TraceLine>{
                {0, "video 5"}, {tick_plus_us(50), "video text"}, {tick_plus_us(50), "exit 0"}}));
}

TEST(EarlyKeys, BytesBeforeTheKeyboardHandlerIsInstalledAreNotSeen) {
  const Scenario run("early_keys.script");
  ASSERT_EQ(run.status().code, 0) << run.status().err;
  const Shot asking = run.shot("still-asking");
  EXPECT_EQ(asking.centred(96, "ŽELITE ZVOK?"), "ŽELITE ZVOK?");
  EXPECT_EQ(asking.centred(104, "1: DA, 2: NE"), "1: DA, 2: NE");
  // Had the game seen the 1, the title would sound.
  EXPECT_EQ(run.trace(), (std::vector<TraceLine>{{0, "video 5"}}));
  EXPECT_EQ(run.shot("title").centred(136, "PRITISNITE PRESLEDNICO..."),
            "PRITISNITE PRESLEDNICO...");
}

}  // namespace
}  // namespace vortelan::testing
