/*
 * Runs the headless host inside the test process and turns the files it writes back into values
 * that tests can compare. A picture is decoded to colour numbers and also packed again as video
 * memory, which the centred text reader works on. The readers report a malformed file through
 * gtest expectations and still return, so a caller then goes on with an empty or partial result.
 */
#include "headless_support.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "draw/glyph_table.hpp"
#include "host/headless/headless.hpp"
#include "host/model/model_pc.hpp"
#include "machine/graphics.hpp"
#include "support/screen_text.hpp"

#ifndef VORTELAN_SCENARIO_DIR
#error "VORTELAN_SCENARIO_DIR names the directory of the scenario scripts"
#endif

namespace vortelan::testing {

Status run_headless(const std::vector<std::string>& arguments, const std::string& input) {
  std::vector<std::string_view> views(arguments.begin(), arguments.end());
  // Standard input as a file in memory that holds the input.
  const int in = memfd_create("script", MFD_CLOEXEC);
  // A short write counts as a failure. Writing leaves the offset at the end of the file, so
  // without the seek the run would read an empty script.
  if (in < 0 || write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size()) ||
      lseek(in, 0, SEEK_SET) != 0) {
    throw std::runtime_error("cannot make standard input");
  }
  std::ostringstream out, err;
  Status status;
  status.code = headless::run_headless(views, in, out, err);
  close(in);
  status.out = out.str();
  status.err = err.str();
  return status;
}

namespace {

// Whether the cell at (x, y) shows the glyph in its first seven rows and columns. Digits and
// the space leave the last row and column empty, and something else may be drawn there: the
// head's outline passes through the last cell of the record field.
bool cell_shows(const Shot& shot, int x, int y, unsigned char code) {
  for (int r = 0; r < glyph_rows - 1; ++r) {
    for (int b = 0; b < 7; ++b) {
      // The high bit of a row is its leftmost pixel. A set pixel where the glyph has none also
      // rejects the cell.
      const bool set = (glyph_table[glyph_rows * code + r] & (0x80 >> b)) != 0;
      if (set != (shot.pixel(x + b, y + r) != 0)) return false;
    }
  }
  return true;
}

}  // namespace

long long Shot::number_at(int x, int y) const {
  // -1 means no digit seen yet, and leading spaces are passed over only in that state. Eight
  // spaces, 4 and 6 give 4, then 46; a space after a digit, or ten spaces, gives -1.
  long long value = -1;
  for (int k = 0; k < 10; ++k) {
    const int cell_x = x + 8 * k;
    if (value < 0 && cell_shows(*this, cell_x, y, ' ')) continue;
    int digit = -1;
    for (int d = 0; d <= 9 && digit < 0; ++d) {
      if (cell_shows(*this, cell_x, y, static_cast<unsigned char>('0' + d))) digit = d;
    }
    if (digit < 0) return -1;
    value = (value < 0 ? 0 : value * 10) + digit;
  }
  return value;
}

std::string Shot::centred(int y, const std::string& expected_utf8) const {
  // The expected text's length in characters decides where the line starts.
  int length = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: Ž takes two bytes but
  // adds 1.
  for (const unsigned char c : expected_utf8) length += (c & 0xC0) != 0x80;
  return read_centred_text(memory.data(), y, length);
}

bool Shot::shows_text(int x, int y, const char* cp852) const {
  for (int k = 0; cp852[k] != '\0'; ++k) {
    // Codes above 127 are negative in a signed char and would index before the table.
    const unsigned code = static_cast<unsigned char>(cp852[k]);
    for (int r = 0; r < glyph_rows; ++r) {
      for (int b = 0; b < 8; ++b) {
        if ((glyph_table[glyph_rows * code + r] & (0x80 >> b)) == 0) continue;
        if (pixel(x + 8 * k + b, y + r) == 0) return false;
      }
    }
  }
  return true;
}

Shot load_shot(const std::string& path) {
  Shot shot;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> rgb;
  // The && order matters: the size is checked before the buffer is sized and filled, so the loop
  // below has its 320 * 200 pixels.
  const bool read = png_image_begin_read_from_file(&image, path.c_str()) != 0 &&
                    image.width == 320 && image.height == 200 && [&] {
                      image.format = PNG_FORMAT_RGB;
                      rgb.resize(PNG_IMAGE_SIZE(image));
                      return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
                    }();
  png_image_free(&image);
  EXPECT_TRUE(read) << path << " is not a 320 x 200 PNG";
  // Filled before the early return, so the text readers have a whole buffer even after a failed
  // load.
  shot.memory.assign(video_memory_size, 0);
  if (!read) return shot;
  for (int i = 0; i < 320 * 200; ++i) {
    int colour = -1;
    for (int c = 0; c < 4; ++c) {
      const model::Rgb& want = model::mode5_colours[c];
      if (rgb[3 * i] == want.r && rgb[3 * i + 1] == want.g && rgb[3 * i + 2] == want.b) colour = c;
    }
    EXPECT_GE(colour, 0) << path << ": pixel " << i << " is not a colour of mode 5";
    // Stops at the first foreign colour, as a wrong picture could otherwise report a failure for
    // thousands of pixels.
    if (colour < 0) return shot;
    shot.pixels[i] = static_cast<std::uint8_t>(colour);
    const int x = i % 320, y = i / 320;
    // Even and odd rows lie in separate banks, four pixels to a byte with the leftmost in the high
    // bits: x 5, y 3 is byte 1 of row 1 in the odd bank, shifted left by 4.
    std::uint8_t& byte = shot.memory[(y & 1) * odd_rows_offset + (y >> 1) * bytes_per_row + x / 4];
    byte = static_cast<std::uint8_t>(byte | (colour << (6 - 2 * (x & 3))));
  }
  return shot;
}

Wav read_wav(const std::string& path) {
  const std::string bytes = read_file(path);
  Wav wav;
  EXPECT_GE(bytes.size(), 44u);
  if (bytes.size() < 44) return wav;
  // Little-endian; the casts stop bytes above 127 from being sign-extended. The 16-bit fields
  // below are the low half of such a read.
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                      static_cast<unsigned char>(bytes[at + 3]) << 24);
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u32(20) & 0xFFFF, 1u);  // PCM
  wav.channels = static_cast<std::uint16_t>(u32(22) & 0xFFFF);
  wav.rate = u32(24);
  wav.bits = static_cast<std::uint16_t>(u32(34) & 0xFFFF);
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32(40), bytes.size() - 44);
  wav.samples.resize((bytes.size() - 44) / 2);
  std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
  return wav;
}

std::vector<TraceLine> read_trace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::istringstream text(read_file(path));
  std::string line;
  while (std::getline(text, line)) {
    const std::size_t point = line.find('.');
    const std::size_t space = line.find(' ');
    // npos + 4 wraps round to 3, so a line without a point needs a test of its own.
    EXPECT_TRUE(point != std::string::npos && space == point + 4) << "bad trace line: " << line;
    if (point == std::string::npos || space != point + 4) continue;
    const std::uint64_t us =
        std::stoull(line.substr(0, point)) * 1000 + std::stoull(line.substr(point + 1, 3));
    lines.push_back({us, line.substr(space + 1)});
  }
  return lines;
}

long tone_divisor(const TraceLine& line) {
  // Checked first, as this text also passes the prefix test below and stol would throw on "off".
  if (line.what == "tone off") return 0;
  if (line.what.rfind("tone ", 0) != 0) return -1;
  return std::stol(line.what.substr(5));
}

std::string at_tick(std::uint64_t k, int plus_ms) {
  const std::uint64_t us = tick_plus_us(k, plus_ms);
  // Padded to three places: 20005 us gives 20.005, not 20.5.
  std::string fraction = std::to_string(us % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(us / 1000) + "." + fraction;
}

std::string scenario(const std::string& name) {
  return std::string(VORTELAN_SCENARIO_DIR) + "/" + name;
}

}  // namespace vortelan::testing
