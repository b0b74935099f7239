#include "host/realtime/audio_timeline.hpp"

#include <algorithm>

#include "host/model/mul_div.hpp"

namespace vortelan::realtime {

namespace {

constexpr std::uint64_t ns_per_second = 1'000'000'000;
// Covers the jitter of the callback's wake-up and of the game's stamping.
constexpr std::uint64_t lead_margin_ns = 2'000'000;
// How long a low estimate is remembered before a higher anchor may be trusted.
constexpr std::uint64_t window_ns = 500'000'000;
// The anchor rises only once the lowest estimates stand this far above it, so that the jitter
// of callbacks never moves it and tones keep their lengths to the sample; then it rises at
// 500 ppm of the time passed, far more than two crystal clocks drift apart, changing a tone's
// length by 0.05 % at worst while it does.
constexpr std::int64_t rise_threshold_ns = 1'000'000;
constexpr std::uint64_t rise_per_million = 500;

}  // namespace

AudioTimeline::AudioTimeline(std::uint32_t sample_rate, std::uint64_t lead_ns)
    : sample_rate_(sample_rate), lead_ns_(lead_ns) {}

std::uint64_t AudioTimeline::callback_lead_ns(std::uint32_t sample_rate,
                                              std::size_t callback_samples) {
  return model::mul_div(callback_samples, ns_per_second, sample_rate) + lead_margin_ns;
}

void AudioTimeline::device_at(std::uint64_t now_ns, std::uint64_t sample) {
  const auto sample_ns =
      static_cast<std::int64_t>(model::mul_div(sample, ns_per_second, sample_rate_));
  const std::int64_t estimate =
      static_cast<std::int64_t>(now_ns) - static_cast<std::int64_t>(lead_ns_) - sample_ns;
  if (!started_) {
    started_ = true;
    anchor_ns_ = window_low_ = previous_window_low_ = estimate;
    window_start_ns_ = last_callback_ns_ = now_ns;
    return;
  }
  if (now_ns - window_start_ns_ >= window_ns) {
    previous_window_low_ = window_low_;
    window_low_ = estimate;
    window_start_ns_ = now_ns;
  } else {
    window_low_ = std::min(window_low_, estimate);
  }
  const std::int64_t low = std::min(window_low_, previous_window_low_);
  if (estimate < anchor_ns_) {
    anchor_ns_ = estimate;
    rising_ = false;
  } else {
    if (low - anchor_ns_ > rise_threshold_ns) rising_ = true;
    if (rising_) {
      const auto rise =
          static_cast<std::int64_t>((now_ns - last_callback_ns_) * rise_per_million / 1'000'000);
      anchor_ns_ = std::min(low, anchor_ns_ + rise);
      rising_ = anchor_ns_ < low;
    }
  }
  last_callback_ns_ = now_ns;
}

std::uint64_t AudioTimeline::synth_time(std::uint64_t game_ns) {
  const std::int64_t at = static_cast<std::int64_t>(game_ns) - anchor_ns_;
  const std::uint64_t t = at < 0 ? 0 : static_cast<std::uint64_t>(at);
  last_synth_time_ = std::max(last_synth_time_, t);
  return last_synth_time_;
}

}  // namespace vortelan::realtime
