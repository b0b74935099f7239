#include "host/realtime/speaker_sound.hpp"

#include <algorithm>

namespace vortelan::realtime {

void SpeakerSound::fill(std::int16_t* samples, std::size_t count) {
  if (!clock_.started()) {
    std::fill_n(samples, count, std::int16_t{0});
    return;
  }
  renderer_.fill(samples, count, clock_.ns());
}

}  // namespace vortelan::realtime
