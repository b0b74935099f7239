#pragma once

#include <cstdint>

namespace vortelan::web {

// Places the game's speaker changes on the synthesiser's sample line on the page's audio
// thread, which cannot read the game's clock: all it knows of a change is its stamp and how far
// rendering had got when the change arrived.
//
// A change stamped at game time t plays at t + offset. The offset is set when a tone starts
// after silence: from the render point at the change's arrival, plus a margin that covers the
// bursts in which the audio thread renders (half as much again while the device is young, as
// its first bursts come unevenly). While the speaker sounds it stays put, so each tone lasts
// exactly as long as the game held it. A later start may only move it up (the change arrived
// closer to the render point than before) or, once it has grown needlessly large, back down;
// a change that would fall behind the render point while sounding (the audio thread stalled)
// moves it up too, so the tone before runs long by the delay and never short.
class ArrivalTimeline {
 public:
  ArrivalTimeline(std::uint32_t sample_rate, std::uint64_t margin_ns);

  // The margin for a device that renders in bursts of burst_ns: the burst and 3 ms for the
  // audio thread's jitter, 8 ms at least.
  static std::uint64_t margin_for_burst(std::uint64_t burst_ns);

  // Where a change of the given run, stamped at game_ns, falls on the synthesiser's line (in ns
  // from its sample 0), arriving when rendered samples have been rendered. A new run is timed
  // afresh. Successive results never decrease.
  std::uint64_t place(std::uint32_t run, std::uint64_t game_ns, std::uint32_t divisor,
                      std::uint64_t rendered);

  static constexpr std::uint64_t slack_ns = 6'000'000;

 private:
  std::uint32_t sample_rate_;
  std::int64_t margin_ns_;
  bool timed_ = false;
  std::uint32_t run_ = 0;
  std::int64_t offset_ns_ = 0;
  std::uint32_t divisor_ = 0;
  std::uint64_t last_ns_ = 0;
};

}  // namespace vortelan::web
