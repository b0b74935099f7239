#pragma once

#include <cstdint>
#include <string>

#include "host/model/speaker_model.hpp"
#include "machine/pc.hpp"

namespace vortelan::headless {

// What a run did that a screen does not show, one line an event in time order:
//   TIME tone DIVISOR   the speaker starts or changes pitch (1,193,180 / DIVISOR Hz)
//   TIME tone off       the speaker stops
//   TIME video 5        the game sets its graphics mode
//   TIME video text     the text mode is back
//   TIME exit CODE      the program ends
// TIME is virtual ms with three decimals, truncated to whole microseconds.
class Trace {
 public:
  void tone(const model::SpeakerEvent& event);
  // A request that leaves the mode as it was writes nothing.
  void video(std::uint64_t time_ns, VideoMode mode);
  void exit(std::uint64_t time_ns, std::uint8_t code);

  // The lines written since the last take.
  std::string take() { return std::move(text_); }
  std::size_t pending_size() const { return text_.size(); }

 private:
  void line(std::uint64_t time_ns, const std::string& what);

  std::string text_;
  std::uint8_t mode_number_ = 3;  // the PC starts in a text mode
};

// "12.345" for 12,345,678 ns.
std::string format_time(std::uint64_t time_ns);

}  // namespace vortelan::headless
