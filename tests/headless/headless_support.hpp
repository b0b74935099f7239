#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/model/tick_clock.hpp"
#include "host/picture/screen_pixels.hpp"
#include "support/files.hpp"

namespace vortelan::testing {

// A whole headless run in this process, as the program runs it from its command line.
struct Status {
  int code = -1;
  std::string out, err;
};
Status run_headless(const std::vector<std::string>& arguments, const std::string& input = "");

// A saved shot read back: the colour numbers of its pixels, and the same in the layout of
// mode-5 video memory for the readers of text that work on it.
struct Shot {
  picture::IndexedScreen pixels{};
  std::vector<std::uint8_t> memory;
  std::uint8_t pixel(int x, int y) const { return pixels[y * picture::width + x]; }
  // The ten-character number field at (x, y); -1 when it does not read as a number.
  long long number_at(int x, int y) const;
  // A line of scale-1 text centred on the screen, read as UTF-8.
  std::string centred(int y, const std::string& expected_utf8) const;
  // Whether all of the text's pixels are drawn at (x, y), whatever else is drawn there.
  bool shows_text(int x, int y, const char* cp852) const;
};
// Reads a PNG as written for a shot; fails the test if it is not one.
Shot load_shot(const std::string& path);

// The lines of a trace: the time in whole microseconds and the rest of the line.
struct TraceLine {
  std::uint64_t us;
  std::string what;
  friend bool operator==(const TraceLine&, const TraceLine&) = default;
};
std::vector<TraceLine> read_trace(const std::string& path);
// The divisor of a tone line, 0 for "tone off", -1 for a line that is not a tone.
long tone_divisor(const TraceLine& line);

// A WAV file as the headless host writes it, its header checked as it is read.
struct Wav {
  std::uint32_t rate = 0;
  std::uint16_t channels = 0, bits = 0;
  std::vector<std::int16_t> samples;
};
Wav read_wav(const std::string& path);

// Virtual times: tick k of a run, and the script's notation "tick k plus 20 ms".
inline std::uint64_t tick_us(std::uint64_t k) {
  return model::tick_time_ns(k) / 1000;
}
std::string at_tick(std::uint64_t k, int plus_ms = 20);
inline std::uint64_t tick_plus_us(std::uint64_t k, int plus_ms = 20) {
  return tick_us(k) + static_cast<std::uint64_t>(plus_ms) * 1000;
}

// The source tree's scenario scripts.
std::string scenario(const std::string& name);

}  // namespace vortelan::testing
