/*
 * Turns speaker changes, stamped in virtual nanoseconds, into stereo samples one frame at a time.
 * change() hands each to the synthesiser, counted from origin_ns_, or holds it in pending_ if it
 * is older; render_frame() then draws the samples. A new start or filter makes a fresh synthesiser
 * in restart_at().
 */
#include "host/libretro/frame_audio.hpp"

#include "host/libretro/session.hpp"

namespace vortelan::libretro {

namespace {

// Sample n of the stream is at n / 48,000 s: n * 62,500 / 3 ns.
std::uint64_t sample_time_ns(std::int64_t sample) {
  return sample <= 0 ? 0 : static_cast<std::uint64_t>(sample) * 62'500 / 3;
}

}  // namespace

FrameAudio::FrameAudio(model::SpeakerFilter filter) : filter_(filter), synth_(filter) {
  start(0);
}

void FrameAudio::start(std::uint32_t frame) {
  // Cleared first, or restart_at() would carry the old sound into the new stream.
  divisor_ = 0;
  restart_at(std::int64_t{frame} * samples_per_frame - latency_samples);
}

void FrameAudio::set_filter(model::SpeakerFilter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  restart_at(next_sample_);
}

void FrameAudio::restart_at(std::int64_t sample) {
  synth_ = model::Synth(filter_);
  next_sample_ = sample;
  origin_ns_ = sample_time_ns(sample);
  // Whatever sounds now starts again at the synthesiser's first sample.
  pending_ = divisor_ != 0 ? std::optional<std::uint32_t>(divisor_) : std::nullopt;
}

void FrameAudio::flush_pending() {
  if (pending_) synth_.change({0, *pending_});
  pending_.reset();
}

void FrameAudio::change(const model::SpeakerEvent& event) {
  divisor_ = event.divisor;
  // Subtracting the origin from an earlier time would wrap around, so the latest such change waits
  // to sound from sample 0.
  if (event.time_ns < origin_ns_) {
    pending_ = event.divisor;
    return;
  }
  flush_pending();
  synth_.change({event.time_ns - origin_ns_, event.divisor});
}

void FrameAudio::render_frame(std::vector<std::int16_t>& stereo) {
  flush_pending();
  mono_.assign(samples_per_frame, 0);
  std::size_t silent = 0;
  // After start(0) the stream stands at -32, so 32 zeros come before the synthesiser's first
  // sample.
  if (next_sample_ < 0) silent = static_cast<std::size_t>(-next_sample_);
  if (silent > samples_per_frame) silent = samples_per_frame;
  synth_.render(mono_.data() + silent, samples_per_frame - silent);
  next_sample_ += samples_per_frame;
  stereo.resize(2 * samples_per_frame);
  for (std::size_t i = 0; i < samples_per_frame; ++i) stereo[2 * i] = stereo[2 * i + 1] = mono_[i];
}

}  // namespace vortelan::libretro
