#pragma once

#include <cstdint>
#include <vector>

#include "host/files/output.hpp"
#include "host/model/synth.hpp"

namespace vortelan::headless {

// The speaker over a run as a WAV file: 48 kHz, 16-bit mono PCM from the same synthesiser as
// the desktop host, written as the run goes so that a long run needs little memory.
class WavRecorder {
 public:
  WavRecorder(files::Output& file, model::SpeakerFilter filter);

  // A change of the speaker; changes come in time order.
  void change(const model::SpeakerEvent& event);
  // No change will come before this time.
  void known_until(std::uint64_t time_ns);
  // The run ended at this time: the rest of the sound and the header's sizes. False when the
  // run is too long for a WAV file or the header cannot be completed.
  bool finish(std::uint64_t end_ns);

  // The longest run a WAV file can hold: its sizes are 32-bit counts of bytes.
  static constexpr std::uint64_t max_samples = (0xFFFF'FFFFull - 36) / 2;
  static std::uint64_t samples_until(std::uint64_t time_ns);

 private:
  void render_to(std::uint64_t sample);
  void write_header(std::uint64_t samples);

  files::Output& file_;
  model::Synth synth_;
  std::vector<std::int16_t> samples_;
  std::vector<unsigned char> bytes_;
};

}  // namespace vortelan::headless
