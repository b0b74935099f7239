#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/model/synth.hpp"

namespace vortelan::libretro {

// The speaker, frame by frame: each frame gives the samples of one frame's span of virtual
// time, from the shared synthesiser, a fixed short latency behind the picture. A band-limited
// edge reaches a few samples before its own time, and a change that comes right at a frame's
// start is known only once that frame runs, so the samples go out that much later; picture and
// sound never drift apart.
class FrameAudio {
 public:
  static constexpr std::uint32_t latency_samples = 32;

  explicit FrameAudio(model::SpeakerFilter filter);

  // The stream starts afresh at the start of the frame, with the speaker off.
  void start(std::uint32_t frame);
  // A change of the speaker; changes come in time order.
  void change(const model::SpeakerEvent& event);
  // The next frame's samples, as stereo pairs.
  void render_frame(std::vector<std::int16_t>& stereo);

  // The stream goes on from where it is, through the new filter.
  void set_filter(model::SpeakerFilter filter);

 private:
  void restart_at(std::int64_t sample);
  void flush_pending();

  model::SpeakerFilter filter_;
  model::Synth synth_;
  std::int64_t next_sample_ = 0;  // of the stream; negative ones are the latency's silence
  std::uint64_t origin_ns_ = 0;   // the time of the synthesiser's sample 0
  std::uint32_t divisor_ = 0;     // what the speaker plays as far as changes have come
  // What the speaker plays at the synthesiser's first sample, not yet told to it.
  std::optional<std::uint32_t> pending_;
  std::vector<std::int16_t> mono_;
};

}  // namespace vortelan::libretro
