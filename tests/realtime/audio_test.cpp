// The speaker's changes come out a fixed time after the game made them and last as long as it
// held them, whatever the rhythm in which the device asks for samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "host/model/synth.hpp"
#include "host/realtime/ahead_renderer.hpp"
#include "host/realtime/audio_device.hpp"
#include "host/realtime/audio_renderer.hpp"
#include "host/realtime/spsc_queue.hpp"
#include "support/test_pc.hpp"

namespace vortelan::realtime {
namespace {

using testing::ms;
constexpr double rate = model::Synth::sample_rate;
constexpr std::size_t callback_samples = 240;  // what the desktop asks for: 5 ms
constexpr std::uint64_t callback_ns = 5'000'000;

TEST(SpscQueue, HandsOverEveryValueInOrderBetweenTwoThreads) {
  constexpr int count = 200'000;
  SpscQueue<int, 64> queue;
  std::thread producer([&] {
    for (int i = 0; i < count; ++i) {
      while (!queue.push(i)) std::this_thread::yield();
    }
  });
  int expected = 0;
  while (expected < count) {
    int value;
    if (!queue.pop(value)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(value, expected);
    ++expected;
  }
  producer.join();
  int extra;
  EXPECT_FALSE(queue.pop(extra));
}

TEST(SpscQueue, RefusesWhenFullAndTakesAgainOnceEmptied) {
  SpscQueue<int, 4> queue;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(queue.push(i));
  EXPECT_FALSE(queue.push(4));
  int value;
  ASSERT_TRUE(queue.pop(value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(queue.push(4));
  for (int want : {1, 2, 3, 4}) {
    ASSERT_TRUE(queue.pop(value));
    EXPECT_EQ(value, want);
  }
}

// A device: when its callbacks come, and when it plays each sample.
struct Device {
  const char* name;
  std::function<std::uint64_t(std::size_t callback)> callback_at;
  std::function<double(std::uint64_t sample)> heard_at_ns;
  // From the game's change to hearing it: the lead of one callback and a margin of 2 ms, the
  // rest of a burst of callbacks, and what the device itself holds before it plays a sample.
  std::uint64_t max_latency_ns;
  // Between the latencies of one run: 5 samples for finding the edges, more for a device
  // whose clock drifts.
  std::uint64_t max_spread_ns;
  double drift = 0;  // the device's own samples are this much longer than 1/48,000 s
};

constexpr std::uint64_t start = 40'000'000;  // the device opens a little after the game starts
constexpr std::uint64_t lead = callback_ns + 2'000'000;
constexpr std::uint64_t edge_finding = 105'000;

std::vector<Device> devices() {
  static const std::vector<std::uint64_t> jitter = [] {
    std::mt19937 random(7);
    std::vector<std::uint64_t> j(2'000);
    for (auto& v : j) v = random() % 1'500'000;
    return j;
  }();
  constexpr double slow = 300e-6;
  return {
      // The promise: with a device that asks for 5 ms at a time, no more than 20 ms.
      {"one buffer ahead", [](std::size_t j) { return start + j * callback_ns; },
       [](std::uint64_t n) { return start + callback_ns + n * 1e9 / rate; }, ms(20), edge_finding},
      {"four buffers at a time", [](std::size_t j) { return start + j / 4 * 4 * callback_ns; },
       [](std::uint64_t n) { return start + 4 * callback_ns + n * 1e9 / rate; },
       lead + 3 * callback_ns + 4 * callback_ns + ms(0.1), edge_finding},
      {"late callbacks",
       [](std::size_t j) { return start + j * callback_ns + jitter[j % jitter.size()]; },
       [](std::uint64_t n) { return start + 2 * callback_ns + n * 1e9 / rate; },
       lead + 2 * callback_ns + ms(0.1), edge_finding},
      {"a slow clock",
       [](std::size_t j) {
         return start + static_cast<std::uint64_t>(j * callback_ns * (1 + slow));
       },
       [](std::uint64_t n) { return start + callback_ns + n * 1e9 * (1 + slow) / rate; }, ms(20),
       edge_finding + ms(1), slow},
      {"eight buffers filled at the start",
       [](std::size_t j) { return j < 8 ? start : start + (j - 7) * callback_ns; },
       [](std::uint64_t n) { return start + n * 1e9 / rate; }, lead + 7 * callback_ns + ms(0.1),
       edge_finding},
  };
}

struct Change {
  std::uint64_t at_ns;
  std::uint32_t divisor;
};

// Tones at odd moments and of odd lengths, one of them changing pitch while it sounds.
const std::vector<Change> changes = {
    {ms(300.123), 2000}, {ms(520.741), 0},  {ms(800.002), 5000}, {ms(900.5), 3000}, {ms(1054.9), 0},
    {ms(1400.0), 1193},  {ms(1455.001), 0}, {ms(2000.3), 10749}, {ms(2219.7), 0},
};

struct Edge {
  double sample;  // where the level crosses half the tone's height
  bool on;
};

// Where tones start and stop in the samples: the level passes half the height at a step, and
// stays away from zero all through a tone but for the instants of its own edges.
std::vector<Edge> edges_in(const std::vector<std::int16_t>& samples, double height) {
  std::vector<Edge> edges;
  bool sounding = false;
  std::size_t quiet = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const bool loud = std::abs(samples[i]) >= height / 2;
    if (loud && !sounding) {
      sounding = true;
      edges.push_back({static_cast<double>(i), true});
    }
    quiet = loud ? 0 : quiet + 1;
    if (sounding && quiet == 8) {
      sounding = false;
      edges.push_back({static_cast<double>(i - 8), false});
    }
  }
  return edges;
}

// The changes heard in the samples: each start and end of a tone (every change but the change of
// pitch) in its place, at most max_latency_ns after the game made it, all of them within
// max_spread_ns of each other, and each tone as long as the game held it, to a sample or two of
// finding the edges, on a device's clock whose samples are drift longer than they should be.
void expect_heard_as_made(const std::vector<std::int16_t>& samples,
                          const std::function<double(std::uint64_t sample)>& heard_at_ns,
                          std::uint64_t max_latency_ns, std::uint64_t max_spread_ns,
                          double drift = 0) {
  const std::vector<Edge> edges = edges_in(samples, 0.5 * 32767);
  std::vector<Change> heard_changes;
  for (const Change& c : changes) {
    if (c.at_ns != ms(900.5)) heard_changes.push_back(c);
  }
  ASSERT_EQ(edges.size(), heard_changes.size());
  std::vector<double> latencies;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    EXPECT_EQ(edges[i].on, heard_changes[i].divisor != 0);
    latencies.push_back(heard_at_ns(static_cast<std::uint64_t>(edges[i].sample)) -
                        static_cast<double>(heard_changes[i].at_ns));
  }
  for (const double latency : latencies) {
    EXPECT_GT(latency, 0);
    EXPECT_LE(latency, static_cast<double>(max_latency_ns));
  }
  const auto [low, high] = std::minmax_element(latencies.begin(), latencies.end());
  EXPECT_LE(*high - *low, static_cast<double>(max_spread_ns));
  for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
    const double held = static_cast<double>(heard_changes[i + 1].at_ns - heard_changes[i].at_ns);
    EXPECT_NEAR(edges[i + 1].sample - edges[i].sample, held * rate / 1e9,
                2.5 + drift * held * rate / 1e9)
        << "tone " << i / 2;
  }
}

class AudioOnADevice : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AudioOnADevice, HearsEachChangeAFixedShortTimeLaterForAsLongAsTheGameHeldIt) {
  const Device device = devices()[GetParam()];
  SCOPED_TRACE(device.name);
  AudioRenderer renderer(model::SpeakerFilter::off, 1.0f, callback_samples);
  std::vector<std::int16_t> samples;
  std::size_t next_change = 0;
  for (std::size_t j = 0; samples.size() < 2.5 * rate; ++j) {
    const std::uint64_t now = device.callback_at(j);
    // The game's thread posts each change a moment after it stamped it.
    while (next_change < changes.size() && changes[next_change].at_ns + 30'000 <= now) {
      renderer.post({changes[next_change].at_ns, changes[next_change].divisor});
      ++next_change;
    }
    std::int16_t buffer[callback_samples];
    renderer.fill(buffer, callback_samples, now);
    samples.insert(samples.end(), buffer, buffer + callback_samples);
  }

  expect_heard_as_made(samples, device.heard_at_ns, device.max_latency_ns, device.max_spread_ns,
                       device.drift);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioOnADevice, ::testing::Range<std::size_t>(0, 5));

// A device that stops asking for a while must not lose the changes made meanwhile.
TEST(AudioRenderer, KeepsChangesMadeWhileTheRingIsFull) {
  AudioRenderer renderer(model::SpeakerFilter::off, 1.0f, callback_samples);
  std::int16_t buffer[callback_samples];
  renderer.fill(buffer, callback_samples, ms(10));
  // Far more changes than the ring holds, each tone 0.1 ms long, the last one held.
  constexpr int tones = 3'000;
  for (int i = 0; i < tones; ++i) {
    renderer.post({ms(20) + i * 200'000ull, 2000});
    renderer.post({ms(20) + i * 200'000ull + 100'000, 0});
  }
  renderer.post({ms(700), 1193});
  std::vector<std::int16_t> samples;
  for (std::uint64_t now = ms(15); now < ms(900); now += callback_ns) {
    renderer.flush();
    renderer.fill(buffer, callback_samples, now);
    samples.insert(samples.end(), buffer, buffer + callback_samples);
  }
  // The last tone comes out, in its place after all the short ones.
  const std::vector<Edge> edges = edges_in(samples, 0.5 * 32767);
  ASSERT_FALSE(edges.empty());
  EXPECT_TRUE(edges.back().on);
  EXPECT_NEAR(edges.back().sample - (ms(700) - ms(10)) * rate / 1e9, 0, rate * 0.02);
}

// The menu's volume and filter reach the device's next samples while a tone sounds.
TEST(AudioRenderer, ALoudnessOrFilterChosenWhileATonePlaysIsHeardAtOnce) {
  AudioRenderer renderer(model::SpeakerFilter::off, 1.0f, callback_samples);
  std::int16_t buffer[callback_samples];
  renderer.fill(buffer, callback_samples, ms(10));
  renderer.post({ms(10), 2386});  // 500 Hz
  const auto loudest = [&](std::uint64_t now) {
    int most = 0;
    for (int i = 0; i < 8; ++i) {
      renderer.fill(buffer, callback_samples, now + i * callback_ns);
      for (const std::int16_t sample : buffer) most = std::max(most, std::abs(int{sample}));
    }
    return most;
  };
  const int full = loudest(ms(20));
  EXPECT_GT(full, 10'000);
  renderer.set_volume(0.3f);
  EXPECT_NEAR(loudest(ms(60)), 0.3 * full, 100);
  // The small speaker's band takes the square wave's flat tops off: it rings, and then no
  // sample stays at the top for long.
  renderer.set_filter(model::SpeakerFilter::on);
  loudest(ms(100));
  renderer.fill(buffer, callback_samples, ms(140));
  const int top = *std::max_element(buffer, buffer + callback_samples);
  const auto at_top = std::count(buffer, buffer + callback_samples, top);
  EXPECT_LT(at_top, 5) << "still a square wave";
  renderer.set_volume(0.0f);
  EXPECT_EQ(loudest(ms(150)), 0);
}

// A device that holds the sound queued far ahead of what it plays, as a sound server does: it
// asks for more as the queue runs down, a request at a time, and once the game has told it of
// a change it wakes and replaces the queue from the first sample that the change alters. What
// its card has taken already, it plays as it was.
struct QueuedDevice {
  const char* name;
  std::uint64_t request_ns;  // how much it asks for at once
  std::uint64_t wake_ns;     // from the game's word of a change to the device's thread taking it
  std::uint64_t card_ns;     // what the card holds beyond the queue
  std::uint64_t report_late_ns = 0;  // the most that its word of where it plays comes late

  // Plays the renderer from `start` on, waking for its requests and the game's changes, and
  // gives every sample as it was heard. A player's choice in the menu, `choose` at choice_ns,
  // wakes it as a change does.
  std::vector<std::int16_t> play(AheadRenderer& renderer, const std::vector<Change>& made,
                                 std::uint64_t until_ns, std::uint64_t choice_ns = 0,
                                 const std::function<void()>& choose = {}) const {
    const auto played = [](std::uint64_t now) {
      return static_cast<std::uint64_t>((now - start) * rate / 1e9);
    };
    const auto card = static_cast<std::uint64_t>(card_ns * rate / 1e9);
    const auto queue = static_cast<std::uint64_t>((2 * request_ns + 2 * card_ns) * rate / 1e9);
    std::mt19937 random(11);
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> buffer;
    std::uint64_t written = 0;
    const auto write = [&](std::uint64_t from, std::uint64_t now) {
      buffer.resize(static_cast<std::size_t>(written - from));
      renderer.render(from, buffer.data(), buffer.size());
      // What the card holds already plays as it was.
      const std::uint64_t kept = played(now) + card;
      heard.resize(static_cast<std::size_t>(written));
      for (std::uint64_t n = std::max(from, kept); n < written; ++n) {
        heard[static_cast<std::size_t>(n)] = buffer[static_cast<std::size_t>(n - from)];
      }
    };
    const auto wake = [&](std::uint64_t now) {
      const std::uint64_t late = report_late_ns == 0 ? 0 : random() % report_late_ns;
      renderer.playing(now, now - late, played(now - late));
      const std::uint64_t first = renderer.take_changes(written);
      if (first < written) write(first, now);
    };
    std::size_t next_change = 0;
    std::uint64_t next_request = start;
    bool chosen = !choose;
    while (next_request < until_ns) {
      const std::uint64_t change_ns =
          next_change < made.size() ? made[next_change].at_ns + 30'000 + wake_ns : until_ns;
      if (!chosen && choice_ns + wake_ns < std::min(change_ns, next_request)) {
        choose();
        chosen = true;
        wake(choice_ns + wake_ns);
        continue;
      }
      if (change_ns < next_request) {
        // The game's thread posted the change a moment after it stamped it.
        renderer.post({made[next_change].at_ns, made[next_change].divisor});
        ++next_change;
        wake(change_ns);
        continue;
      }
      wake(next_request);
      const std::uint64_t from = written;
      written = played(next_request) + queue;
      write(from, next_request);
      next_request += request_ns;
    }
    heard.resize(static_cast<std::size_t>(played(until_ns)));
    return heard;
  }
};

void PrintTo(const QueuedDevice& device, std::ostream* out) {
  *out << device.name;
}

const QueuedDevice queued_devices[] = {
    {"a server asking 40 ms at a time", ms(40), ms(0.3), ms(3)},
    {"small requests", ms(10), ms(0.3), ms(3)},
    {"large requests", ms(100), ms(0.3), ms(3)},
    {"a slow wake", ms(40), ms(1.5), ms(3)},
    {"a card that holds more", ms(40), ms(0.3), ms(4.5)},
    {"word of the position late", ms(40), ms(0.3), ms(3), ms(1)},
};

class AudioQueuedAhead : public ::testing::TestWithParam<QueuedDevice> {};

TEST_P(AudioQueuedAhead, HearsEachChangeAtMost15MsLaterForAsLongAsTheGameHeldIt) {
  const QueuedDevice device = GetParam();
  SCOPED_TRACE(device.name);
  AheadRenderer renderer(model::SpeakerFilter::off, 1.0f, queued_sound_latency_ns);
  const std::vector<std::int16_t> samples = device.play(renderer, changes, ms(2500));

  // A late word of the position moves where the time line stands, never a tone's length.
  expect_heard_as_made(
      samples, [](std::uint64_t sample) { return start + sample * 1e9 / rate; }, ms(15),
      edge_finding + device.report_late_ns);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioQueuedAhead, ::testing::ValuesIn(queued_devices));

// The queue, rendered before the menu's choice, is rendered again: the new loudness is heard
// as soon as a change would be, not once the queue has run out.
TEST(AheadRenderer, ALoudnessChosenWhileATonePlaysIsHeardAsSoonAsAChange) {
  AheadRenderer renderer(model::SpeakerFilter::off, 1.0f, queued_sound_latency_ns);
  const std::uint64_t chosen = ms(400.7);
  const std::vector<std::int16_t> samples = queued_devices[0].play(
      renderer, {{ms(200), 2386}}, ms(600), chosen, [&] { renderer.set_volume(0.3f); });
  const auto loudest = [&](std::uint64_t from_ns, std::uint64_t to_ns) {
    int most = 0;
    for (auto n = static_cast<std::size_t>((from_ns - start) * rate / 1e9);
         n < static_cast<std::size_t>((to_ns - start) * rate / 1e9); ++n) {
      most = std::max(most, std::abs(int{samples[n]}));
    }
    return most;
  };
  const int full = loudest(ms(250), chosen);
  EXPECT_GT(full, 10'000);
  EXPECT_NEAR(loudest(chosen + ms(15), ms(600)), 0.3 * full, 100);
}

}  // namespace
}  // namespace vortelan::realtime
