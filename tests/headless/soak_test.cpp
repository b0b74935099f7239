// 25 virtual hours of random presses and releases across two midnights.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "draw/code_page_852.hpp"
#include "headless_support.hpp"

namespace vortelan::testing {
namespace {

constexpr std::uint64_t us_per_hour = 3'600'000'000;
constexpr std::uint64_t run_us = 25 * us_per_hour;
constexpr std::uint64_t shot_every_us = 5 * 60'000'000;
// Half an hour of ticks before midnight, so the run passes midnight twice.
constexpr std::uint64_t start_tick = model::ticks_per_day - 32'772;

std::string ms(std::uint64_t us) {
  std::string fraction = std::to_string(us % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(us / 1000) + "." + fraction;
}

// Sound on, then presses of Space, 1, 2 and stray bytes (never Esc) held for 30 ms to 8 s,
// and a shot every 5 minutes.
std::string random_session() {
  std::mt19937 random(20240611);  // its sequence is fixed by the standard
  std::vector<std::pair<std::uint64_t, std::string>> commands = {{100'000, "down 1"},
                                                                 {150'000, "up 1"}};
  for (std::uint64_t t = 1'000'000; t < run_us;) {
    const std::uint32_t pick = random() % 100;
    std::string down, up;
    if (pick < 70) {
      down = "down space", up = "up space";
    } else if (pick < 95) {
      const char* key = pick % 2 ? "1" : "2";
      down = std::string("down ") + key, up = std::string("up ") + key;
    } else {
      const std::uint32_t byte = 2 + random() % 0x7E;  // not Esc's make code 01
      const char hex[] = "0123456789ABCDEF";
      down = std::string("byte ") + hex[byte >> 4] + hex[byte & 15];
      up = std::string("byte ") + hex[(byte | 0x80) >> 4] + hex[byte & 15];
    }
    const std::uint64_t hold = 30'000 + random() % 8'000'000;
    commands.push_back({t, down});
    commands.push_back({t + hold, up});
    t += hold + 200'000 + random() % 3'000'000;
  }
  for (std::uint64_t t = shot_every_us, n = 0; t < run_us; t += shot_every_us, ++n) {
    commands.push_back({t, "shot s" + std::to_string(n)});
  }
  std::stable_sort(commands.begin(), commands.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string script;
  for (const auto& [us, command] : commands) script += ms(us) + " " + command + "\n";
  return script + ms(run_us) + " end\n";
}

TEST(Soak, TwentyFiveHoursOfRandomPlayAcrossTwoMidnights) {
  const TempDir dir;
  const Status status = run_headless({"--headless", "-", "--start-tick", std::to_string(start_tick),
                                      "--shots", dir / "shots", "--trace", dir / "trace.txt"},
                                     random_session());
  ASSERT_EQ(status.code, 0) << status.err;
  const auto trace = read_trace(dir / "trace.txt");
  ASSERT_FALSE(trace.empty());
  for (const TraceLine& line : trace) EXPECT_EQ(line.what.rfind("exit", 0), std::string::npos);
  EXPECT_TRUE(std::is_sorted(trace.begin(), trace.end(),
                             [](const TraceLine& a, const TraceLine& b) { return a.us < b.us; }));

  // Countdown steps (100 Hz for one tick) go on in the hour after each midnight and in the
  // last hour of the run.
  const std::uint64_t midnights[] = {tick_us(model::ticks_per_day - start_tick),
                                     tick_us(2 * model::ticks_per_day - start_tick),
                                     run_us - us_per_hour};
  for (const std::uint64_t from : midnights) {
    int steps = 0;
    for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
      steps += trace[i].us >= from && trace[i].us < from + us_per_hour &&
               trace[i].what == "tone 11931" && trace[i + 1].what == "tone off";
    }
    EXPECT_GE(steps, 10) << "in the hour from " << from << " us";
  }

  // Within a game the score only grows and the record stays; a game starts as the jingle's
  // last tone (450 Hz) stops.
  std::vector<std::uint64_t> game_starts;
  for (std::size_t i = 1; i < trace.size(); ++i) {
    if (trace[i].what == "tone off" && trace[i - 1].what == "tone 2651") {
      game_starts.push_back(trace[i].us);
    }
  }
  EXPECT_GE(game_starts.size(), 100u);
  long long score = -1, record = -1;
  std::size_t game = 0, play_screens = 0;
  for (std::uint64_t t = shot_every_us, n = 0; t < run_us; t += shot_every_us, ++n) {
    std::size_t now = 0;
    while (now < game_starts.size() && game_starts[now] < t) ++now;
    const Shot shot = load_shot(dir / ("shots/s" + std::to_string(n) + ".png"));
    // A play screen with the head drawn: not the death, whose ring may cross the numbers.
    if (!shot.shows_text(0, 0, "TOČKE:"_cp852) || shot.pixel(160, 8) == 0) {
      continue;
    }
    ++play_screens;
    const long long shown_score = shot.number_at(64, 0);
    const long long shown_record = shot.number_at(64, 8);
    EXPECT_GE(shown_score, 0) << "shot " << n;
    EXPECT_GE(shown_record, 0) << "shot " << n;
    if (now == game && score >= 0) {
      EXPECT_GE(shown_score, score) << "shot " << n;
      EXPECT_EQ(shown_record, record) << "shot " << n;
    }
    game = now;
    score = shown_score;
    record = shown_record;
  }
  EXPECT_GE(play_screens, 50u);
}

}  // namespace
}  // namespace vortelan::testing
