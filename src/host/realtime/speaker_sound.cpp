/*
 * Joins the game's speaker changes to a sound device through one of two renderers, picked at
 * construction and kept for the object's life. What the game's thread calls goes to whichever
 * renderer is held. What the device calls belongs to one kind: fill works with an AudioRenderer,
 * while playing, take_changes and render work with an AheadRenderer. A call meant for the other
 * kind gives zeros or changes nothing.
 */
#include "host/realtime/speaker_sound.hpp"

#include <algorithm>

namespace vortelan::realtime {

namespace {

std::variant<AudioRenderer, AheadRenderer> renderer_for(model::SpeakerFilter filter, float volume,
                                                        const AudioDevice& device) {
  if (device.queues_ahead()) {
    // The returned variant initialises renderer_ directly, so the renderer is built where it stays
    // and needs no copy or move.
    return std::variant<AudioRenderer, AheadRenderer>(std::in_place_type<AheadRenderer>, filter,
                                                      volume, queued_sound_latency_ns);
  }
  return std::variant<AudioRenderer, AheadRenderer>(std::in_place_type<AudioRenderer>, filter,
                                                    volume, device.lead_samples());
}

}  // namespace

SpeakerSound::SpeakerSound(model::SpeakerFilter filter, float volume, const AudioDevice& device,
                           const RunClock& clock)
    : renderer_(renderer_for(filter, volume, device)), clock_(clock) {}

void SpeakerSound::post(const model::SpeakerEvent& event) {
  std::visit([&](auto& renderer) { renderer.post(event); }, renderer_);
}

bool SpeakerSound::flush() {
  return std::visit([](auto& renderer) { return renderer.flush(); }, renderer_);
}

void SpeakerSound::set_volume(float volume) {
  std::visit([&](auto& renderer) { renderer.set_volume(volume); }, renderer_);
}

void SpeakerSound::set_filter(model::SpeakerFilter filter) {
  std::visit([&](auto& renderer) { renderer.set_filter(filter); }, renderer_);
}

void SpeakerSound::fill(std::int16_t* samples, std::size_t count) {
  auto* renderer = std::get_if<AudioRenderer>(&renderer_);
  // Until the clock has started there is no game time to render at, but the device still gets its
  // full count of samples.
  if (renderer == nullptr || !clock_.started()) {
    std::fill_n(samples, count, std::int16_t{0});
    return;
  }
  renderer->fill(samples, count, clock_.ns());
}

void SpeakerSound::playing(std::uint64_t sample, std::uint64_t ago_ns) {
  auto* renderer = std::get_if<AheadRenderer>(&renderer_);
  if (renderer == nullptr || !clock_.started()) return;
  const std::uint64_t now = clock_.ns();
  // Cutting ago_ns to now keeps the unsigned subtraction from wrapping: with now at 5000, an
  // ago_ns of 2000 gives 3000 and one of 8000 gives 0.
  renderer->playing(now, now - std::min(now, ago_ns), sample);
}

std::uint64_t SpeakerSound::take_changes(std::uint64_t end) {
  auto* renderer = std::get_if<AheadRenderer>(&renderer_);
  return renderer != nullptr ? renderer->take_changes(end) : end;
}

void SpeakerSound::render(std::uint64_t from, std::int16_t* samples, std::size_t count) {
  auto* renderer = std::get_if<AheadRenderer>(&renderer_);
  if (renderer == nullptr) {
    std::fill_n(samples, count, std::int16_t{0});
    return;
  }
  renderer->render(from, samples, count);
}

}  // namespace vortelan::realtime
