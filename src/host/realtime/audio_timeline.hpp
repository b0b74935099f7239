#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelan::realtime {

// Places the game's speaker changes on the synthesiser's sample line so that every change is
// heard a fixed time after the game made it, and a tone lasts as many samples as the game held
// it, however the device asks for its samples.
//
// The game stamps each change with its own clock, and the device's thread knows that clock
// too. From time to time the device says which sample it is at: a device that is asked for
// samples just before it plays them, the sample that its callback starts to render; a device
// that holds the sound queued far ahead, the sample that it plays. Either way that sample
// stands for game time t - lead, where lead is a callback's worth of samples and a margin, so
// that everything a callback renders has already happened, or for a queue, the time a change
// takes from the game to the ear. That gives the game time of sample 0, the anchor. A device
// that takes several buffers at once, or a late callback, only moves where the estimate lands;
// the anchor follows the lowest recent estimate at once (rendering the future would hear
// changes late), and a higher one only once it stands clearly higher, and then slowly (a
// device clock that runs slow makes the estimates rise), so in steady play it stays put and
// durations come out exact to the sample.
class AudioTimeline {
 public:
  AudioTimeline(std::uint32_t sample_rate, std::uint64_t lead_ns);
  // The lead of a device whose callback asks for at most callback_samples at a time.
  static std::uint64_t callback_lead_ns(std::uint32_t sample_rate, std::size_t callback_samples);

  // At now_ns on the game's clock the device is at sample number `sample`.
  void device_at(std::uint64_t now_ns, std::uint64_t sample);
  bool started() const { return started_; }

  // Where a change stamped at game time game_ns falls on the synthesiser's time line (ns from
  // its sample 0). Successive results never decrease.
  std::uint64_t synth_time(std::uint64_t game_ns);

  std::uint64_t lead_ns() const { return lead_ns_; }
  // The game time of sample 0; valid once started.
  std::int64_t anchor_ns() const { return anchor_ns_; }

 private:
  std::uint32_t sample_rate_;
  std::uint64_t lead_ns_;
  bool started_ = false;
  bool rising_ = false;
  std::int64_t anchor_ns_ = 0;
  std::uint64_t last_callback_ns_ = 0;
  // The lowest estimates of the window now filling and of the one before it.
  std::int64_t window_low_ = 0;
  std::int64_t previous_window_low_ = 0;
  std::uint64_t window_start_ns_ = 0;
  std::uint64_t last_synth_time_ = 0;
};

}  // namespace vortelan::realtime
