/*
 * Collects the trace as text in memory: each event goes through line() as one line, and the text
 * grows until take() empties it.
 */
#include "host/headless/trace.hpp"

#include "host/model/model_pc.hpp"

namespace vortelan::headless {

std::string format_time(std::uint64_t time_ns) {
  const std::uint64_t us = time_ns / 1000;
  std::string fraction = std::to_string(us % 1000);
  // Fills up with zeros to three digits: 12,005,000 ns leaves "5", which becomes "005", for
  // "12.005".
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(us / 1000) + "." + fraction;
}

void Trace::line(std::uint64_t time_ns, const std::string& what) {
  text_ += format_time(time_ns);
  text_ += ' ';
  text_ += what;
  text_ += '\n';
}

void Trace::tone(const model::SpeakerEvent& event) {
  line(event.time_ns, event.divisor == 0 ? "tone off" : "tone " + std::to_string(event.divisor));
}

void Trace::video(std::uint64_t time_ns, VideoMode mode) {
  // Compared by number, so a change from mode 3 to mode 2 still writes "video text".
  if (mode.number == mode_number_) return;
  mode_number_ = mode.number;
  line(time_ns, mode.number == model::mode5            ? std::string("video 5")
                : mode.number <= 3 || mode.number == 7 ? std::string("video text")
                                                       : "video " + std::to_string(mode.number));
}

void Trace::exit(std::uint64_t time_ns, std::uint8_t code) {
  line(time_ns, "exit " + std::to_string(code));
}

}  // namespace vortelan::headless
