#include "host/libretro/frame_pc.hpp"

#include <algorithm>

namespace vortelan::libretro {

// At every poll point: kept to a test when no key is waiting, as is nearly always so.
void FramePc::arrive() {
  if (!keys_.empty()) deliver_keys();
}

void FramePc::deliver_keys() {
  for (const std::uint8_t byte : keys_) deliver_key_byte(byte);
  keys_.clear();
}

void FramePc::wait(std::uint64_t next_tick_ns) {
  set_time(std::min(next_tick_ns, boundary_ns_));
  if (time_ns() >= boundary_ns_ && !driver_.at_boundary(*this)) stop();
}

void FramePc::speaker_changed(const model::SpeakerEvent& event) {
  if (event.time_ns < keep_from_ns_ && !speaker_events_.empty()) {
    speaker_events_.back() = event;
  } else {
    speaker_events_.push_back(event);
  }
}

}  // namespace vortelan::libretro
