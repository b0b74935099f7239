/*
 * Renders one device callback at a time: posted changes move from the game's clock to the
 * synthesiser's, then the samples are made.
 */
#include "host/realtime/audio_renderer.hpp"

namespace vortelan::realtime {

AudioRenderer::AudioRenderer(model::SpeakerFilter filter, float volume,
                             std::size_t callback_samples)
    : timeline_(model::Synth::sample_rate,
                AudioTimeline::callback_lead_ns(model::Synth::sample_rate, callback_samples)),
      synth_(filter, volume),
      volume_(volume),
      filter_(filter) {}

void AudioRenderer::fill(std::int16_t* out, std::size_t count, std::uint64_t now_ns) {
  // samples_rendered() is read before render() adds to it, so it names this callback's first
  // sample, and synth_time() below uses the anchor this sets.
  timeline_.device_at(now_ns, synth_.samples_rendered());
  model::SpeakerEvent event;
  while (changes_.take(event)) {
    synth_.change(model::SpeakerEvent{timeline_.synth_time(event.time_ns), event.divisor});
  }
  synth_.set_volume(volume_.load(std::memory_order_relaxed));
  synth_.set_filter(filter_.load(std::memory_order_relaxed));
  synth_.render(out, count);
}

}  // namespace vortelan::realtime
