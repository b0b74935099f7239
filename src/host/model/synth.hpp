#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/model/speaker_model.hpp"

namespace vortelan::model {

enum class SpeakerFilter { off, on };

// Turns the speaker's stamped changes into samples: a square wave of 1,193,180 / divisor Hz,
// band-limited so that it does not alias, phase-continuous across a change of pitch, silent
// while the speaker is off. With the filter on, the sound also passes the narrow band of a
// small speaker cone.
class Synth {
 public:
  static constexpr std::uint32_t sample_rate = 48'000;
  // A band-limited step spreads over this many samples either side of its time: a change
  // alters the samples from this many before it on.
  static constexpr int step_reach = 16;

  explicit Synth(SpeakerFilter filter = SpeakerFilter::on, float volume = 1.0f);

  // The speaker changes at event.time_ns, counted from sample 0 at time 0. Changes come in
  // time order; one that comes after its time has been rendered takes effect at once.
  void change(const SpeakerEvent& event);

  // Appends the next count samples.
  void render(std::int16_t* out, std::size_t count);
  void render(std::vector<std::int16_t>& out, std::size_t count);

  std::uint64_t samples_rendered() const { return rendered_; }

  // From the next sample on: the loudness, and whether the sound passes the speaker's band,
  // which then starts from rest at the wave's level, so that it does not click.
  void set_volume(float volume) { volume_ = volume; }
  void set_filter(SpeakerFilter filter);

 private:
  struct Change {
    double at;  // in samples
    std::uint32_t divisor;
  };
  void generate_until(double horizon);
  void apply(const Change& change);
  void add_step(double at, double height);
  double half_period(std::uint32_t divisor) const;
  double band(double sample);

  SpeakerFilter filter_;
  float volume_;
  std::uint64_t rendered_ = 0;
  std::vector<Change> pending_;
  std::size_t next_pending_ = 0;

  // The wave: its divisor (0 while off), its level (+1 or -1), the time of its next edge in
  // samples, and how far edges and changes have been turned into steps.
  std::uint32_t divisor_ = 0;
  double level_ = 1;
  double next_edge_ = 0;
  double horizon_ = 0;

  // Each band-limited step spreads over the samples around it; these are the increments that
  // the coming samples still have to add, in a ring indexed by sample number.
  std::vector<double> increments_;
  double output_ = 0;
  std::uint64_t last_step_sample_ = 0;

  // The speaker's band: a one-pole high pass and a two-pole low pass.
  double high_pass_in_ = 0, high_pass_out_ = 0;
  double low_pass_x1_ = 0, low_pass_x2_ = 0, low_pass_y1_ = 0, low_pass_y2_ = 0;
};

}  // namespace vortelan::model
