#include "host/realtime/ahead_renderer.hpp"

#include <algorithm>

#include "host/model/mul_div.hpp"

namespace vortelan::realtime {

namespace {

constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr auto reach = static_cast<std::uint64_t>(model::Synth::step_reach);
// A change reaches the device's thread at most this long after the game stamped it, on a busy
// machine: the samples before where it would go may be committed.
constexpr std::uint64_t posting_margin_ns = 2'000'000;

// The sample that a time on the synthesiser's line falls in.
std::uint64_t sample_at(std::uint64_t synth_ns) {
  return model::mul_div(synth_ns, model::Synth::sample_rate, ns_per_second);
}

}  // namespace

AheadRenderer::AheadRenderer(model::SpeakerFilter filter, float volume, std::uint64_t latency_ns)
    : volume_(volume),
      filter_(filter),
      timeline_(model::Synth::sample_rate, latency_ns),
      committed_(filter, volume),
      volume_taken_(volume),
      filter_taken_(filter),
      ahead_(filter, volume) {}

void AheadRenderer::playing(std::uint64_t now_ns, std::uint64_t played_ns, std::uint64_t sample) {
  timeline_.device_at(played_ns, sample);
  now_ns_ = now_ns;
}

std::uint64_t AheadRenderer::take_changes(std::uint64_t end) {
  if (!timeline_.started()) return end;
  std::uint64_t first = end;
  const std::uint64_t committed = committed_.samples_rendered();
  // A new loudness or band holds from the first sample not yet committed.
  const float volume = volume_.load(std::memory_order_relaxed);
  const model::SpeakerFilter filter = filter_.load(std::memory_order_relaxed);
  if (volume != volume_taken_ || filter != filter_taken_) {
    volume_taken_ = volume;
    filter_taken_ = filter;
    committed_.set_volume(volume);
    committed_.set_filter(filter);
    ahead_current_ = false;
    first = committed;
  }
  model::SpeakerEvent event;
  while (changes_.take(event)) {
    const model::SpeakerEvent placed{timeline_.synth_time(event.time_ns), event.divisor};
    committed_.change(placed);
    // A change that falls before the committed synthesiser's reach takes effect at once, where
    // it stands.
    const std::uint64_t at = sample_at(placed.time_ns);
    first = std::min(first, std::max(committed, at > reach ? at - reach - 1 : 0));
    // The queue's synthesiser takes it too if it has not yet looked that far.
    if (ahead_current_ && at > ahead_.samples_rendered() + reach) {
      ahead_.change(placed);
    } else {
      ahead_current_ = false;
    }
  }
  return first;
}

void AheadRenderer::render(std::uint64_t from, std::int16_t* out, std::size_t count) {
  const std::uint64_t committed = committed_.samples_rendered();
  if (from < committed) {
    // Never asked for: what was rendered there is gone.
    const auto gone = static_cast<std::size_t>(std::min<std::uint64_t>(committed - from, count));
    std::fill_n(out, gone, std::int16_t{0});
    out += gone;
    count -= gone;
    from += gone;
  }
  if (!ahead_current_ || ahead_.samples_rendered() > from) {
    ahead_ = committed_;
    ahead_current_ = true;
  }
  advance(ahead_, from);
  ahead_.render(out, count);
  rendered_end_ = std::max(rendered_end_, from + count);
  commit();
}

void AheadRenderer::advance(model::Synth& synth, std::uint64_t to) {
  while (synth.samples_rendered() < to) {
    const auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(to - synth.samples_rendered(), discarded_.size()));
    synth.render(discarded_.data(), n);
  }
}

void AheadRenderer::commit() {
  if (!timeline_.started()) return;
  // Where a change made from now on would go, at the earliest.
  const std::int64_t earliest_ns = static_cast<std::int64_t>(now_ns_) -
                                   static_cast<std::int64_t>(posting_margin_ns) -
                                   timeline_.anchor_ns();
  if (earliest_ns <= 0) return;
  const std::uint64_t earliest = sample_at(static_cast<std::uint64_t>(earliest_ns));
  if (earliest <= reach + 1) return;
  advance(committed_, std::min(earliest - reach - 1, rendered_end_));
}

}  // namespace vortelan::realtime
