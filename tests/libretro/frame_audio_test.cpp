// The speaker frame by frame: the shared synthesiser's samples, a fixed latency late, whatever
// the frames' boundaries; afresh after a load, and through a new filter without a gap.
#include "host/libretro/frame_audio.hpp"

#include <gtest/gtest.h>

#include "host/libretro/session.hpp"

namespace vortelan::libretro {
namespace {

using model::SpeakerEvent;
using model::SpeakerFilter;

// Tones that start and stop inside frames and right at their starts.
const std::vector<SpeakerEvent> tones = {
    {frame_time_ns(2), 1193},  {frame_time_ns(2) + 4'000'000, 2000},
    {frame_time_ns(5), 0},     {frame_time_ns(5) + 10, 6000},
    {frame_time_ns(9) - 1, 0},
};

std::vector<std::int16_t> frames_of(FrameAudio& audio, int count) {
  std::vector<std::int16_t> all, stereo;
  for (int i = 0; i < count; ++i) {
    audio.render_frame(stereo);
    EXPECT_EQ(stereo.size(), 2u * samples_per_frame);
    for (std::size_t s = 0; s < stereo.size(); s += 2) {
      EXPECT_EQ(stereo[s], stereo[s + 1]);
      all.push_back(stereo[s]);
    }
  }
  return all;
}

// Feeds each frame the changes that the game made in it, as the core does.
std::vector<std::int16_t> play(FrameAudio& audio, std::uint32_t first, int count) {
  std::vector<std::int16_t> all, one;
  for (std::uint32_t frame = first; frame < first + count; ++frame) {
    for (const SpeakerEvent& e : tones) {
      if (e.time_ns >= frame_time_ns(frame) && e.time_ns < frame_time_ns(frame + 1)) {
        audio.change(e);
      }
    }
    one = frames_of(audio, 1);
    all.insert(all.end(), one.begin(), one.end());
  }
  return all;
}

TEST(LibretroAudio, FramesAreTheSynthesisersSamplesAFixedLatencyLate) {
  for (const SpeakerFilter filter : {SpeakerFilter::on, SpeakerFilter::off}) {
    model::Synth synth(filter);
    for (const SpeakerEvent& e : tones) synth.change(e);
    std::vector<std::int16_t> expected(FrameAudio::latency_samples, 0);
    synth.render(expected, 12 * samples_per_frame - FrameAudio::latency_samples);

    FrameAudio audio(filter);
    const std::vector<std::int16_t> got = play(audio, 0, 12);
    EXPECT_EQ(got, expected);
  }
}

TEST(LibretroAudio, AStartAtAFrameSoundsWhatTheSpeakerPlaysThenAndNotBefore) {
  // Started at frame 3 with the changes up to then known: the tone of 2000 goes on.
  FrameAudio audio(SpeakerFilter::off);
  audio.change({0, 1000});
  audio.start(3);
  for (const SpeakerEvent& e : tones) {
    if (e.time_ns < frame_time_ns(3)) audio.change(e);
  }
  const std::vector<std::int16_t> got = play(audio, 3, 6);

  model::Synth synth(SpeakerFilter::off);
  const std::uint64_t origin = (3 * samples_per_frame - FrameAudio::latency_samples) * 62'500 / 3;
  synth.change({0, 2000});
  for (const SpeakerEvent& e : tones) {
    if (e.time_ns >= frame_time_ns(3)) synth.change({e.time_ns - origin, e.divisor});
  }
  std::vector<std::int16_t> expected;
  synth.render(expected, 6 * samples_per_frame);
  EXPECT_EQ(got, expected);
}

TEST(LibretroAudio, ANewFilterGoesOnWithoutAGap) {
  FrameAudio audio(SpeakerFilter::on);
  audio.change({0, 1193});
  frames_of(audio, 3);
  audio.set_filter(SpeakerFilter::off);
  const std::vector<std::int16_t> after = frames_of(audio, 1);
  // The plain square wave, at full level from the first sample on.
  int loud = 0;
  for (const std::int16_t s : after) loud += std::abs(s) > 8000;
  EXPECT_GT(loud, static_cast<int>(samples_per_frame) * 9 / 10);
}

}  // namespace
}  // namespace vortelan::libretro
