#include "host/model/synth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace vortelan::model {
namespace {

constexpr std::uint64_t ms = 1'000'000;

// Rising zero crossings per second over a stretch of samples.
double frequency(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  return (crossings - 1) * double{Synth::sample_rate} / static_cast<double>(last - first);
}

TEST(SynthTest, PlaysThePitchOfTheDivisorAndIsSilentWhenOff) {
  for (SpeakerFilter filter : {SpeakerFilter::off, SpeakerFilter::on}) {
    Synth synth(filter);
    synth.change({100 * ms, 2711});  // 440.1 Hz
    synth.change({600 * ms, 0});
    std::vector<std::int16_t> out;
    synth.render(out, 48'000);
    EXPECT_NEAR(frequency(out, 5'000, 28'000), 1193180.0 / 2711, 0.5);
    for (std::size_t i = 0; i < 4'700; ++i) ASSERT_EQ(out[i], 0) << "before the tone";
    if (filter == SpeakerFilter::off) {
      for (std::size_t i = 28'900; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "after it";
    }
  }
}

TEST(SynthTest, ATonesStartsAtItsTimeToTheSample) {
  Synth synth(SpeakerFilter::off);
  synth.change({10 * ms, 5423});
  std::vector<std::int16_t> out;
  synth.render(out, 1'000);
  // Sample 480 is 10 ms: the band-limited edge is half way up there.
  EXPECT_LT(std::abs(out[470]), 400);
  EXPECT_GT(out[490], 15'000);
  EXPECT_NEAR(out[480], out[490] / 2, 1'500);
}

TEST(SynthTest, APitchChangeKeepsTheWaveGoing) {
  Synth synth(SpeakerFilter::off);
  synth.change({0, 5423});
  synth.change({50 * ms, 2711});
  std::vector<std::int16_t> out;
  synth.render(out, 9'600);
  EXPECT_NEAR(frequency(out, 0, 2'400), 220.0, 0.5);
  EXPECT_NEAR(frequency(out, 2'600, 9'600), 440.1, 0.5);
  // No sample is near silence for longer than an edge takes: no break at the change.
  int quiet_run = 0, longest = 0;
  for (std::size_t i = 100; i < out.size(); ++i) {
    quiet_run = std::abs(out[i]) < 8'000 ? quiet_run + 1 : 0;
    longest = std::max(longest, quiet_run);
  }
  EXPECT_LT(longest, 6);
}

TEST(SynthTest, DoesNotAlias) {
  // A 4 kHz square wave has odd harmonics at 12, 20, 28, 36 kHz and on; sampled naively, the
  // 9th (36 kHz, a ninth of the fundamental) would fold back to 48 - 36 = 12 kHz, just beside
  // the 3rd harmonic.
  Synth synth(SpeakerFilter::off);
  const std::uint32_t divisor = 298;  // 4003.96 Hz
  synth.change({0, divisor});
  std::vector<std::int16_t> out;
  synth.render(out, 48'000);
  auto power = [&](double f) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double w = 2 * 3.141592653589793 * f * static_cast<double>(i) / 48'000;
      re += out[i] * std::cos(w);
      im += out[i] * std::sin(w);
    }
    return re * re + im * im;
  };
  const double f0 = 1193180.0 / divisor;
  const double fundamental = power(f0);
  const double folded_ninth = power(48'000 - 9 * f0);
  EXPECT_LT(folded_ninth, fundamental * 1e-4);
}

TEST(SynthTest, RenderingInPiecesGivesTheSameSamples) {
  auto run = [](std::size_t piece) {
    Synth synth;
    synth.change({3 * ms, 4000});
    synth.change({17 * ms, 30'000});
    synth.change({40 * ms, 0});
    std::vector<std::int16_t> out;
    while (out.size() < 4'800) synth.render(out, piece);
    out.resize(4'800);
    return out;
  };
  EXPECT_EQ(run(4'800), run(37));
}

}  // namespace
}  // namespace vortelan::model
