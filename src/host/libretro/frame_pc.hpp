#pragma once

#include <cstdint>
#include <vector>

#include "host/model/model_pc.hpp"

namespace vortelan::libretro {

// The modelled PC of the core, in virtual time. While the game waits, time moves straight on
// to the next tick or to the boundary its driver set, whichever comes first; at the boundary
// the driver takes over (to hand the frame to the frontend, or to feed a replay its keys) and
// sets the next one. Key bytes queued at a boundary reach the keyboard at the game's next poll,
// as a scripted byte reaches it at the first poll at or after its time.
class FramePc final : public model::ModelPc {
 public:
  class Driver {
   public:
    // Virtual time has reached the boundary. False stops the run.
    virtual bool at_boundary(FramePc& pc) = 0;
    // A game has ended, in the mode with the score.
    virtual void game_finished(std::uint16_t mode, std::uint32_t score) = 0;

   protected:
    ~Driver() = default;
  };

  explicit FramePc(Driver& driver) : driver_(driver) {}
  ~FramePc() = default;

  void set_boundary(std::uint64_t time_ns) { boundary_ns_ = time_ns; }
  std::uint64_t boundary() const { return boundary_ns_; }
  void queue_key(std::uint8_t byte) { keys_.push_back(byte); }
  bool keys_queued() const { return !keys_.empty(); }
  void forget_queued_keys() { keys_.clear(); }

  // The speaker's changes since they were last taken. Those before keep_from_ns are folded
  // into the last of them, which is all a listener from then on needs.
  std::vector<model::SpeakerEvent>& speaker_events() { return speaker_events_; }
  void keep_speaker_events_from(std::uint64_t time_ns) { keep_from_ns_ = time_ns; }
  std::uint64_t speaker_events_kept_from() const { return keep_from_ns_; }

  void game_finished(std::uint16_t mode, std::uint32_t score) override {
    driver_.game_finished(mode, score);
  }

 protected:
  void arrive() override;
  void wait(std::uint64_t next_tick_ns) override;
  void speaker_changed(const model::SpeakerEvent& event) override;

 private:
  [[gnu::noinline]] void deliver_keys();

  Driver& driver_;
  std::uint64_t boundary_ns_ = 0;
  std::vector<std::uint8_t> keys_;
  std::vector<model::SpeakerEvent> speaker_events_;
  std::uint64_t keep_from_ns_ = 0;
};

}  // namespace vortelan::libretro
