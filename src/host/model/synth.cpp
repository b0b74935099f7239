#include "host/model/synth.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace vortelan::model {

namespace {

constexpr double timer_hz = 1'193'180.0;
constexpr double amplitude = 0.5;  // of full scale: room for the ringing of a band-limited edge

// A step is spread over 16 samples either side of its time: the integral of a windowed sinc
// that passes up to 20 kHz, sampled 256 times a sample.
constexpr int half_width = Synth::step_reach;
constexpr int table_steps = 256;
constexpr double cutoff = 20'000.0 / Synth::sample_rate;  // in cycles a sample

constexpr std::size_t ring_size = 1024;  // > a render chunk plus the width of a step
constexpr std::size_t chunk = 256;

// The band-limited unit step: 0 before -half_width samples, 1 after +half_width.
const std::array<double, 2 * half_width * table_steps + 1>& step_table() {
  static const auto table = [] {
    std::array<double, 2 * half_width * table_steps + 1> t{};
    constexpr int n = 2 * half_width * table_steps;
    double sum = 0;
    std::array<double, n + 1> kernel{};
    for (int i = 0; i <= n; ++i) {
      const double x = static_cast<double>(i - n / 2) / table_steps;
      const double sinc =
          x == 0 ? 2 * cutoff
                 : std::sin(2 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
      const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * i / n) +
                            0.08 * std::cos(4 * std::numbers::pi * i / n);  // Blackman
      kernel[i] = sinc * window;
      sum += kernel[i];
    }
    double running = 0;
    for (int i = 0; i <= n; ++i) {
      running += kernel[i];
      t[i] = running / sum;
    }
    return t;
  }();
  return table;
}

// The step's value at x samples after its time, interpolated.
double band_limited_step(double x) {
  if (x <= -half_width) return 0;
  if (x >= half_width) return 1;
  const double position = (x + half_width) * table_steps;
  const auto i = static_cast<std::size_t>(position);
  const double fraction = position - static_cast<double>(i);
  const auto& t = step_table();
  return t[i] + (t[i + 1] - t[i]) * fraction;
}

// std::lround of a sample within the 16-bit range, halves away from zero, without its call:
// the whole part is exact, and so is what is left of the sample beside it. The comparisons
// add up rather than branch, since a sound's samples fall either way at random.
std::int16_t rounded(double sample) {
  const int whole = static_cast<int>(sample);
  const double rest = sample - whole;
  return static_cast<std::int16_t>(whole + (rest >= 0.5) - (rest <= -0.5));
}

// A small speaker cone passes about 120 Hz to 4.3 kHz.
constexpr double high_pass_hz = 120.0;
constexpr double low_pass_hz = 4300.0;

}  // namespace

Synth::Synth(SpeakerFilter filter, float volume)
    : filter_(filter), volume_(volume), increments_(ring_size, 0.0) {
  // Changes may come on an audio thread, which should not have to allocate for them.
  pending_.reserve(1024);
  step_table();
}

double Synth::half_period(std::uint32_t divisor) const {
  return divisor * static_cast<double>(sample_rate) / (2 * timer_hz);
}

void Synth::change(const SpeakerEvent& event) {
  const double at = static_cast<double>(event.time_ns) * sample_rate / 1e9;
  pending_.push_back({at, event.divisor});
}

void Synth::add_step(double at, double height) {
  const auto first = static_cast<std::int64_t>(std::ceil(at - half_width));
  const auto last = static_cast<std::int64_t>(std::floor(at + half_width));
  double before = 0;
  for (std::int64_t n = first; n <= last; ++n) {
    const double value = band_limited_step(static_cast<double>(n) - at);
    if (n >= static_cast<std::int64_t>(rendered_)) {
      increments_[static_cast<std::size_t>(n) % ring_size] += height * (value - before);
    } else {
      output_ += height * (value - before);  // a change that came late
    }
    before = value;
  }
  // What is left of the step lands on the next sample, so each step adds up to its height.
  increments_[static_cast<std::size_t>(last + 1) % ring_size] += height * (1 - before);
  last_step_sample_ = static_cast<std::uint64_t>(last + 1);
}

void Synth::apply(const Change& change) {
  if (change.divisor == divisor_) return;
  if (divisor_ == 0) {
    level_ = 1;
    add_step(change.at, amplitude);
    next_edge_ = change.at + half_period(change.divisor);
  } else if (change.divisor == 0) {
    add_step(change.at, -level_ * amplitude);
  }
  // A new pitch while sounding takes over at the next edge, as the timer loads a new count at
  // the end of the half wave it is counting: no break, no click.
  divisor_ = change.divisor;
}

void Synth::generate_until(double horizon) {
  for (;;) {
    const bool change_due = next_pending_ < pending_.size();
    double change_at = change_due ? pending_[next_pending_].at : horizon;
    if (change_at < horizon_) change_at = horizon_;  // late: at once
    const double edge_at = divisor_ != 0 ? next_edge_ : horizon;
    if (change_due && change_at <= edge_at && change_at < horizon) {
      Change c = pending_[next_pending_++];
      c.at = change_at;
      apply(c);
      continue;
    }
    if (divisor_ != 0 && edge_at < horizon) {
      add_step(edge_at, -2 * level_ * amplitude);
      level_ = -level_;
      next_edge_ += half_period(divisor_);
      continue;
    }
    break;
  }
  horizon_ = horizon;
  if (next_pending_ == pending_.size()) {
    pending_.clear();
    next_pending_ = 0;
  }
}

void Synth::set_filter(SpeakerFilter filter) {
  if (filter == filter_) return;
  filter_ = filter;
  high_pass_in_ = output_;
  high_pass_out_ = low_pass_x1_ = low_pass_x2_ = low_pass_y1_ = low_pass_y2_ = 0;
}

double Synth::band(double x) {
  if (filter_ == SpeakerFilter::off) return x;
  constexpr double dt = 1.0 / sample_rate;
  constexpr double rc = 1.0 / (2 * std::numbers::pi * high_pass_hz);
  constexpr double a = rc / (rc + dt);
  high_pass_out_ = a * (high_pass_out_ + x - high_pass_in_);
  high_pass_in_ = x;
  // Butterworth low pass as a biquad.
  static const auto coefficients = [] {
    const double w = 2 * std::numbers::pi * low_pass_hz / sample_rate;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double cw = std::cos(w);
    const double a0 = 1 + alpha;
    return std::array<double, 5>{(1 - cw) / 2 / a0, (1 - cw) / a0, (1 - cw) / 2 / a0, -2 * cw / a0,
                                 (1 - alpha) / a0};
  }();
  const auto& c = coefficients;
  const double in = high_pass_out_;
  const double y = c[0] * in + c[1] * low_pass_x1_ + c[2] * low_pass_x2_ - c[3] * low_pass_y1_ -
                   c[4] * low_pass_y2_;
  low_pass_x2_ = low_pass_x1_;
  low_pass_x1_ = in;
  low_pass_y2_ = low_pass_y1_;
  low_pass_y1_ = y;
  return y;
}

void Synth::render(std::int16_t* out, std::size_t count) {
  while (count > 0) {
    const std::size_t n = count < chunk ? count : chunk;
    generate_until(static_cast<double>(rendered_ + n) + half_width);
    for (std::size_t i = 0; i < n; ++i) {
      double& increment = increments_[rendered_ % ring_size];
      output_ += increment;
      increment = 0;
      // Silence is exact once the last step has settled.
      if (divisor_ == 0 && rendered_ > last_step_sample_) output_ = 0;
      double sample = band(output_) * volume_ * 32767.0;
      if (sample > 32767.0) sample = 32767.0;
      if (sample < -32768.0) sample = -32768.0;
      *out++ = rounded(sample);
      ++rendered_;
    }
    count -= n;
  }
}

void Synth::render(std::vector<std::int16_t>& out, std::size_t count) {
  const std::size_t start = out.size();
  out.resize(start + count);
  render(out.data() + start, count);
}

}  // namespace vortelan::model
