// The PC speaker for the page's audio thread, as a module of its own: the same Synth that every
// modelled PC plays through, fed the run's stamped speaker changes, each placed on its sample
// line as it arrives.
#include <cmath>
#include <cstdint>
#include <memory>

#include "host/model/synth.hpp"
#include "host/web/arrival_timeline.hpp"

namespace {

using vortelan::model::SpeakerFilter;
using vortelan::model::Synth;
using vortelan::web::ArrivalTimeline;

// An audio thread renders 128 frames at a time; a host may ask for more.
constexpr int buffer_frames = 4096;
alignas(16) std::int16_t samples[buffer_frames];
alignas(16) float buffer[buffer_frames];

struct Speaker {
  Synth synth;
  ArrivalTimeline timeline;
};
std::unique_ptr<Speaker> speaker;

constexpr double ns_per_ms = 1e6;

}  // namespace

extern "C" {

// A fresh speaker, at sample 0 and silent, for a device that renders in bursts of burst_ms;
// margin_ms, when not negative, replaces the margin that such a device needs.
__attribute__((export_name("speaker_start"))) void speaker_start(int filter, double burst_ms,
                                                                 double margin_ms) {
  const auto margin = margin_ms >= 0
                          ? static_cast<std::uint64_t>(std::llround(margin_ms * ns_per_ms))
                          : ArrivalTimeline::margin_for_burst(
                                static_cast<std::uint64_t>(std::llround(burst_ms * ns_per_ms)));
  speaker =
      std::make_unique<Speaker>(Speaker{Synth(filter != 0 ? SpeakerFilter::on : SpeakerFilter::off),
                                        ArrivalTimeline(Synth::sample_rate, margin)});
}

// A change of the given run, stamped in ms since that run's start; gives where it was placed on
// the sample line, in ns from sample 0.
__attribute__((export_name("speaker_change"))) double speaker_change(std::uint32_t run,
                                                                     double time_ms,
                                                                     std::uint32_t divisor) {
  const auto stamp =
      time_ms <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(time_ms * ns_per_ms));
  const std::uint64_t at =
      speaker->timeline.place(run, stamp, divisor, speaker->synth.samples_rendered());
  speaker->synth.change({at, divisor});
  return static_cast<double>(at);
}

// The next frames as samples from -1 to 1, at most buffer_frames of them; the answer points at
// them.
__attribute__((export_name("speaker_render"))) const float* speaker_render(int frames) {
  if (frames > buffer_frames) frames = buffer_frames;
  if (frames <= 0) return buffer;
  speaker->synth.render(samples, static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) buffer[i] = static_cast<float>(samples[i]) / 32768.0F;
  return buffer;
}

__attribute__((export_name("speaker_sample_rate"))) int speaker_sample_rate() {
  return static_cast<int>(Synth::sample_rate);
}
}
