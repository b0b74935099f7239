// The speaker's synthesiser as a module of its own, for the page's audio thread: the same
// Synth that every modelled PC plays through, fed the run's stamped speaker changes.
#include <cstdint>
#include <memory>

#include "host/model/synth.hpp"

namespace {

using vortelan::model::SpeakerFilter;
using vortelan::model::Synth;

// An audio thread renders 128 frames at a time; a host may ask for more.
constexpr int buffer_frames = 4096;
alignas(16) std::int16_t buffer[buffer_frames];
std::unique_ptr<Synth> synth;

}  // namespace

extern "C" {

// A fresh synthesiser, at sample 0 and silent.
__attribute__((export_name("synth_start"))) void synth_start(int filter) {
  synth = std::make_unique<Synth>(filter != 0 ? SpeakerFilter::on : SpeakerFilter::off);
}

// Time in ns from sample 0; a double holds it exactly for over a hundred days.
__attribute__((export_name("synth_change"))) void synth_change(double time_ns,
                                                               std::uint32_t divisor) {
  synth->change({static_cast<std::uint64_t>(time_ns), divisor});
}

// The next frames, at most buffer_frames of them; the answer points at them.
__attribute__((export_name("synth_render"))) const std::int16_t* synth_render(int frames) {
  if (frames > buffer_frames) frames = buffer_frames;
  if (frames > 0) synth->render(buffer, static_cast<std::size_t>(frames));
  return buffer;
}

__attribute__((export_name("synth_sample_rate"))) int synth_sample_rate() {
  return static_cast<int>(Synth::sample_rate);
}
}
