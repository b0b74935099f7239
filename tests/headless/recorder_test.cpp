// The recordings of a run: the GIF shows what the shots show, when they show it; the WAV holds
// the speaker's tones where the trace says they are.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "headless_support.hpp"
#include "host/headless/script.hpp"
#include "host/headless/trace.hpp"
#include "host/model/synth.hpp"
#include "host/model/virtual_pc.hpp"

namespace vortelan::testing {
namespace {

using ScreenImage = picture::IndexedScreen;

// A GIF played back: the screen after each frame and when that frame starts, in hundredths.
struct Playback {
  std::vector<ScreenImage> screens;
  std::vector<std::uint64_t> starts;
  std::vector<int> delays;
  std::uint64_t total = 0;

  const ScreenImage& at(std::uint64_t hundredth) const {
    std::size_t i = 0;
    while (i + 1 < starts.size() && starts[i + 1] <= hundredth) ++i;
    return screens[i];
  }
};

Playback play(const std::string& path) {
  Playback playback;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (gif == nullptr) return playback;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 320);
  EXPECT_EQ(gif->SHeight, 200);
  ScreenImage canvas{};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    const GifImageDesc& d = frame.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        canvas[(d.Top + y) * 320 + d.Left + x] = frame.RasterBits[y * d.Width + x];
      }
    }
    GraphicsControlBlock control;
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    playback.screens.push_back(canvas);
    playback.starts.push_back(playback.total);
    playback.delays.push_back(control.DelayTime);
    playback.total += static_cast<std::uint64_t>(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  return playback;
}

std::uint64_t hundredth_of(const std::string& ms) {
  return static_cast<std::uint64_t>(std::llround(std::stod(ms) * 1000)) / 10'000;
}

TEST(GifRecording, ShowsEachShotsScreenAtItsTimeAndLastsAsLongAsTheRun) {
  const TempDir dir;
  const Status status = run_headless({"--headless", scenario("normal_puffs.script"), "--shots",
                                      dir / "shots", "--gif", dir / "run.gif"});
  ASSERT_EQ(status.code, 0) << status.err;
  const Playback gif = play(dir / "run.gif");
  ASSERT_GT(gif.screens.size(), 100u);
  // The run ends at the last shot, tick 390 + 20 ms.
  EXPECT_EQ(gif.total, hundredth_of(at_tick(390)));
  const std::pair<const char*, std::uint64_t> shots[] = {{"start", 110},   {"inhaling", 140},
                                                         {"after-1", 190}, {"after-2", 255},
                                                         {"after-3", 305}, {"after-4", 390}};
  for (const auto& [name, tick] : shots) {
    const Shot shot = load_shot(dir / ("shots/" + std::string(name) + ".png"));
    EXPECT_TRUE(gif.at(hundredth_of(at_tick(tick))) == shot.pixels) << name;
  }
}

TEST(GifRecording, KeepsTheLastScreenOfAHundredthAndSplitsLongDelays) {
  // Space raises the forearm at 6000.001 ms, and Esc a millisecond later brings the warning:
  // within one hundredth, so the raised forearm gets no frame of its own.
  const TempDir dir;
  const std::string script =
      "100 down 2\n150 up 2\n2000 down space\n2050 up space\n2500 down 1\n2550 up 1\n"
      "6000.001 down space\n6001 shot before-esc\n6001 down esc\n6001 shot warning\n700000 end\n";
  const Status status =
      run_headless({"--headless", "-", "--shots", dir / "shots", "--gif", dir / "run.gif"}, script);
  ASSERT_EQ(status.code, 0) << status.err;
  const Playback gif = play(dir / "run.gif");
  EXPECT_EQ(gif.total, 70'000u);
  const Shot warning = load_shot(dir / "shots/warning.png");
  EXPECT_FALSE(load_shot(dir / "shots/before-esc.png").pixels == warning.pixels)
      << "commands at one time take effect in the script's order";
  EXPECT_TRUE(gif.at(600) == warning.pixels);
  EXPECT_FALSE(gif.at(599) == warning.pixels);
  for (std::size_t i = 1; i < gif.starts.size(); ++i) {
    EXPECT_NE(gif.starts[i], gif.starts[i - 1]) << "two frames in one hundredth";
  }
  // The warning stays on screen for the rest of the run, 694 s: more than one delay can hold.
  ASSERT_GE(gif.delays.size(), 2u);
  EXPECT_EQ(gif.delays.back() + gif.delays[gif.delays.size() - 2], 70'000 - 600);
  EXPECT_EQ(gif.delays[gif.delays.size() - 2], 0xFFFF);
  EXPECT_TRUE(gif.screens.back() == warning.pixels);
}

std::size_t sample_at_ms(double ms) {
  return static_cast<std::size_t>(ms * 48);
}

bool silent(const Wav& wav, double from_ms, double to_ms) {
  for (std::size_t i = sample_at_ms(from_ms); i < sample_at_ms(to_ms); ++i) {
    if (wav.samples[i] != 0) return false;
  }
  return true;
}

// Rises through zero, over a stretch: two a cycle of a square wave.
int crossings(const Wav& wav, double from_ms, double to_ms) {
  int count = 0;
  for (std::size_t i = sample_at_ms(from_ms) + 1; i < sample_at_ms(to_ms); ++i) {
    count += (wav.samples[i - 1] < 0) != (wav.samples[i] < 0);
  }
  return count;
}

TEST(WavRecording, HoldsTheTonesOfTheTraceAndSilenceBetweenThem) {
  const TempDir dir;
  // Sound on at 294.627 ms: the title's tones, 111 Hz first, to 1373.137 ms, then silence
  // until the jingle starts at 2766.274 ms.
  const std::string script =
      "294.627 down 1\n349.552 up 1\n2000 down space\n2050 up space\n2766.274 down 1\n3000 end\n";
  Status status =
      run_headless({"--headless", "-", "--wav", dir / "a.wav", "--speaker-filter", "off"}, script);
  ASSERT_EQ(status.code, 0) << status.err;
  const Wav wav = read_wav(dir / "a.wav");
  EXPECT_EQ(wav.rate, 48'000u);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  ASSERT_EQ(wav.samples.size(), 3u * 48'000);

  // A band-limited edge starts a third of a millisecond before its time.
  EXPECT_TRUE(silent(wav, 0, 294.2));
  // 111.005 Hz from 294.627 ms to 494.329 ms.
  EXPECT_NEAR(crossings(wav, 300, 490), 2 * 111.005 * 0.190, 2);
  EXPECT_TRUE(silent(wav, 1374, 2765.9));
  // The jingle's first tone, 220 Hz, for the rest of the tick.
  EXPECT_NEAR(crossings(wav, 2767, 2800), 2 * 220.0 * 0.033, 2);

  // The speaker's band changes the sound but not where it is.
  status = run_headless({"--headless", "-", "--wav", dir / "b.wav"}, script);
  ASSERT_EQ(status.code, 0) << status.err;
  const Wav filtered = read_wav(dir / "b.wav");
  ASSERT_EQ(filtered.samples.size(), wav.samples.size());
  EXPECT_TRUE(silent(filtered, 0, 294.2));
  EXPECT_FALSE(filtered.samples == wav.samples);
  EXPECT_NEAR(crossings(filtered, 300, 490), 2 * 111.005 * 0.190, 2);
}

// The speaker's changes at their exact times, from a run of the same script.
class SpeakerLog final : public model::VirtualPc {
 public:
  std::vector<model::SpeakerEvent> events;

 protected:
  void speaker_changed(const model::SpeakerEvent& event) override { events.push_back(event); }
};

TEST(WavRecording, IsTheSynthesisersSoundOfEveryChangeAtItsTime) {
  const std::string script = read_file(scenario("normal_puffs.script"));
  const TempDir dir;
  const Status status = run_headless({"--headless", scenario("normal_puffs.script"), "--wav",
                                      dir / "a.wav", "--shots", dir / "shots"});
  ASSERT_EQ(status.code, 0) << status.err;
  const Wav wav = read_wav(dir / "a.wav");

  SpeakerLog log;
  const auto read = headless::read_script(script);
  for (const auto& command : std::get<headless::Script>(read).commands) log.add(command);
  log.run();
  ASSERT_GT(log.events.size(), 100u);
  model::Synth synth(model::SpeakerFilter::on);
  for (const auto& event : log.events) synth.change(event);
  std::vector<std::int16_t> expected;
  synth.render(expected, log.time_ns() / 1'000'000'000 * 48'000 +
                             log.time_ns() % 1'000'000'000 * 48'000 / 1'000'000'000);
  ASSERT_EQ(wav.samples.size(), expected.size());
  EXPECT_TRUE(wav.samples == expected);
}

TEST(Trace, TimesAreMillisecondsToTheMicrosecond) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0.000"},           {999, "0.000"},         {1'000, "0.001"},
      {12'345'678, "12.345"}, {54'925'493, "54.925"}, {360'000'000'000'000, "360000000.000"}};
  for (const auto& [ns, text] : cases) EXPECT_EQ(headless::format_time(ns), text);
}

}  // namespace
}  // namespace vortelan::testing
