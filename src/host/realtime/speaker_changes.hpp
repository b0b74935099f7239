#pragma once

#include <deque>

#include "host/model/speaker_model.hpp"
#include "host/realtime/spsc_queue.hpp"

namespace vortelan::realtime {

// The speaker's changes on their way from the game's thread to the audio device's, through the
// lock-free ring. Changes wait on the game's side while the ring is full, so none is lost when
// the device stalls.
class SpeakerChanges {
 public:
  // On the game's thread.
  void post(const model::SpeakerEvent& event) {
    flush();
    if (!backlog_.empty() || !ring_.push(event)) backlog_.push_back(event);
  }
  // On the game's thread: hands on what waited while the ring was full; whether anything went.
  bool flush() {
    bool moved = false;
    while (!backlog_.empty() && ring_.push(backlog_.front())) {
      backlog_.pop_front();
      moved = true;
    }
    return moved;
  }

  // On the device's thread: the oldest change not yet taken.
  bool take(model::SpeakerEvent& event) { return ring_.pop(event); }

 private:
  SpscQueue<model::SpeakerEvent, 1024> ring_;
  std::deque<model::SpeakerEvent> backlog_;  // the game's thread only
};

}  // namespace vortelan::realtime
