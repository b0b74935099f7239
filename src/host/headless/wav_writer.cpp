/*
 * Turns the speaker's changes over a run into sound and writes it out piece by piece. The
 * constructor writes a header that counts no samples, which holds the place of its 44 bytes. After
 * that change() hands events to the synthesiser and known_until() renders the part that no later
 * event can alter. finish() renders the rest, then goes back to the start of the file to write the
 * header again with the true sizes. Header and samples share bytes_ as a buffer, so each clears it
 * before filling it.
 */
#include "host/headless/wav_writer.hpp"

#include <cstdio>

namespace vortelan::headless {

namespace {

constexpr std::uint64_t ns_per_second = 1'000'000'000;
constexpr std::uint32_t rate = model::Synth::sample_rate;
constexpr std::size_t header_size = 44;
constexpr std::size_t chunk_samples = 8192;
// Rendering stays this far behind the time up to which the speaker is known: a band-limited
// edge reaches a few samples before its own time, and the synthesiser must have every change
// it will reach before it renders a sample.
constexpr std::uint64_t lookahead_samples = 2048;

void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void put_tag(std::vector<unsigned char>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(tag[i]));
}

}  // namespace

// Whole seconds are split off first so that the product stays within 64 bits however long the run
// is. The result rounds down: 1,500,000,000 ns gives 48000 + 24000 = 72000 samples.
std::uint64_t WavRecorder::samples_until(std::uint64_t time_ns) {
  return time_ns / ns_per_second * rate + time_ns % ns_per_second * rate / ns_per_second;
}

WavRecorder::WavRecorder(files::Output& file, model::SpeakerFilter filter)
    : file_(file), synth_(filter) {
  write_header(0);
}

void WavRecorder::write_header(std::uint64_t samples) {
  const auto data_bytes = static_cast<std::uint32_t>(samples * 2);
  bytes_.clear();
  put_tag(bytes_, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: one second of sound has 96000
  // data bytes and 96036 here.
  put32(bytes_, static_cast<std::uint32_t>(header_size - 8 + data_bytes));
  put_tag(bytes_, "WAVE");
  put_tag(bytes_, "fmt ");
  put32(bytes_, 16);
  put16(bytes_, 1);  // PCM
  put16(bytes_, 1);  // mono
  put32(bytes_, rate);
  put32(bytes_, rate * 2);
  put16(bytes_, 2);
  put16(bytes_, 16);
  put_tag(bytes_, "data");
  put32(bytes_, data_bytes);
  file_.write(bytes_);
}

void WavRecorder::change(const model::SpeakerEvent& event) {
  synth_.change(event);
}

void WavRecorder::known_until(std::uint64_t time_ns) {
  const std::uint64_t sample = samples_until(time_ns);
  // The test keeps the unsigned subtraction from wrapping early in the run. At 50 ms, 2400 samples
  // are known and rendering goes to sample 352.
  if (sample > lookahead_samples) render_to(sample - lookahead_samples);
}

void WavRecorder::render_to(std::uint64_t sample) {
  // A target already reached renders nothing, so a repeated or earlier time does no harm.
  while (synth_.samples_rendered() < sample) {
    const std::uint64_t left = sample - synth_.samples_rendered();
    const std::size_t count = left < chunk_samples ? static_cast<std::size_t>(left) : chunk_samples;
    samples_.clear();
    synth_.render(samples_, count);
    bytes_.clear();
    for (const std::int16_t s : samples_) put16(bytes_, static_cast<std::uint16_t>(s));
    file_.write(bytes_);
  }
}

bool WavRecorder::finish(std::uint64_t end_ns) {
  const std::uint64_t samples = samples_until(end_ns);
  // Tested before the rest is rendered, as the header's 32-bit sizes would wrap beyond this, at
  // about 12.4 hours.
  if (samples > max_samples) return false;
  render_to(samples);
  std::FILE* stream = file_.stream();
  if (stream == nullptr || std::fseek(stream, 0, SEEK_SET) != 0) return false;
  write_header(samples);
  return true;
}

}  // namespace vortelan::headless
