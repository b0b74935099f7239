#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelan::realtime {

// Places the game's speaker changes on the synthesiser's sample line so that every change is
// heard a fixed time after the game made it, and a tone lasts as many samples as the game held
// it, however the device asks for its samples.
//
// The game stamps each change with its own clock, and the audio callback knows that clock
// too: a callback at time t that starts at sample n renders game time t - lead from sample n
// on, where lead is one callback's worth of samples and a margin, so that everything it
// renders has already happened. That gives the game time of sample 0, the anchor. A device
// that takes several buffers at once, or a late callback, only moves where the estimate lands;
// the anchor follows the lowest recent estimate at once (rendering the future would hear
// changes late), and a higher one only once it stands clearly higher, and then slowly (a
// device clock that runs slow makes the estimates rise), so in steady play it stays put and
// durations come out exact to the sample.
class AudioTimeline {
 public:
  AudioTimeline(std::uint32_t sample_rate, std::size_t callback_samples);

  // At the start of a callback at now_ns on the game's clock, before it renders from sample
  // number rendered on.
  void callback_started(std::uint64_t now_ns, std::uint64_t rendered);

  // Where a change stamped at game time game_ns falls on the synthesiser's time line (ns from
  // its sample 0). Successive results never decrease.
  std::uint64_t synth_time(std::uint64_t game_ns);

  std::uint64_t lead_ns() const { return lead_ns_; }
  // The game time of sample 0; valid after the first callback.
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
