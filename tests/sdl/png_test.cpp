/*
 * Checks the picture made from 16 KB of screen memory: for mode 5 after a round trip through a PNG
 * file, pixel by pixel, and for text mode directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/files/output.hpp"
#include "host/model/model_pc.hpp"
#include "host/realtime/png_file.hpp"
#include "machine/graphics.hpp"
#include "test_files.hpp"

namespace vortelan::realtime {
namespace {

// Sets a pixel of mode-5 memory by hand, to keep the test apart from the drawing code.
void put(std::array<std::uint8_t, 0x4000>& memory, int x, int y, int colour) {
  // Even rows fill the first 0x2000 bytes and odd rows the second, with 80 bytes a row and four
  // pixels a byte, the leftmost in the top bits. For (161, 101) that is byte 8192 + 50 * 80 + 40 =
  // 12232 and a shift of 4.
  std::uint8_t& byte = memory[(y & 1) * 0x2000 + (y >> 1) * 80 + x / 4];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

TEST(Screenshot, IsTheScreenAt320x200InTheColoursOfModeFive) {
  std::array<std::uint8_t, 0x4000> memory{};
  put(memory, 0, 0, 1);
  put(memory, 319, 0, 2);
  put(memory, 0, 199, 3);
  put(memory, 161, 101, 2);  // an odd row, from the second half of the memory
  const testing::TempDir dir("png");
  const std::string path = dir / "screenshot.png";
  std::string error;
  std::vector<unsigned char> png;
  ASSERT_TRUE(encode_png(screen_image(memory.data(), true), png, error)) << error;
  ASSERT_TRUE(files::write_whole_file(path, png, error)) << error;

  const Image image = testing::read_png_rgb(path);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  auto colour_at = [&](int x, int y) {
    const std::uint8_t* p = image.pixels.data() + (y * 320 + x) * 3;
    for (int i = 0; i < 4; ++i) {
      const model::Rgb& c = model::mode5_colours[i];
      if (p[0] == c.r && p[1] == c.g && p[2] == c.b) return i;
    }
    return -1;
  };
  // The count ties the picture to the four pixels set by hand, which agreement with pixel_in alone
  // would not.
  int set = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(colour_at(x, y), pixel_in(memory.data(), x, y)) << x << "," << y;
      set += colour_at(x, y) != 0;
    }
  }
  EXPECT_EQ(set, 4);
  std::remove(path.c_str());
}

TEST(Screenshot, IsBlackInTextMode) {
  std::array<std::uint8_t, 0x4000> memory;
  // Read as mode 5, every pixel here would hold colour 3, so a black picture shows that the memory
  // was ignored.
  memory.fill(0xFF);
  const Image image = screen_image(memory.data(), false);
  EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(320 * 200 * 3, 0));
}

}  // namespace
}  // namespace vortelan::realtime
