#include "host/picture/screen_pixels.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vortelan::picture {
namespace {

using Memory = std::array<std::uint8_t, video_memory_size>;

// Sets a pixel of mode-5 memory by hand, to keep the test apart from the code under test.
void put(Memory& memory, int x, int y, int colour) {
  std::uint8_t& byte = memory[(y & 1) * 0x2000 + (y >> 1) * 80 + x / 4];
  const int shift = 6 - 2 * (x % 4);
  byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | (colour << shift));
}

struct Pixel {
  int x, y, colour;
};
// The corners, an odd row from the second half of the memory, and neighbours within one byte.
constexpr Pixel placed[] = {{0, 0, 1},     {319, 0, 2},   {0, 199, 3},   {319, 199, 1},
                            {161, 101, 2}, {160, 101, 3}, {162, 101, 1}, {163, 101, 2}};

// Every pixel in every form, as the colour number it stands for, or -1 if it stands for none.
struct Forms {
  IndexedScreen indexed{};
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(pixel_count * 3);
  std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(pixel_count * 4);
  std::vector<std::uint32_t> xrgb = std::vector<std::uint32_t>(pixel_count);
  // The colour numbers in colours again, as a host shows them with what it drew over them.
  std::vector<std::uint8_t> rgba_of_indexed = std::vector<std::uint8_t>(pixel_count * 4);

  explicit Forms(Screen screen) {
    to_indexed(screen, indexed);
    to_rgba(indexed, std::span<std::uint8_t, pixel_count * 4>(rgba_of_indexed));
    to_rgb(screen, std::span<std::uint8_t, pixel_count * 3>(rgb));
    to_rgba(screen, std::span<std::uint8_t, pixel_count * 4>(rgba));
    to_xrgb(screen, std::span<std::uint32_t, pixel_count>(xrgb));
  }
};

int colour_of(const std::uint8_t* rgb) {
  for (int i = 0; i < 4; ++i) {
    const model::Rgb& c = model::mode5_colours[i];
    if (rgb[0] == c.r && rgb[1] == c.g && rgb[2] == c.b) return i;
  }
  return -1;
}

void expect_screen(const Forms& forms, const std::vector<int>& expected) {
  int wrong = 0;
  for (std::size_t i = 0; i < pixel_count && wrong < 5; ++i) {
    const std::uint32_t x = forms.xrgb[i];
    const std::uint8_t from_xrgb[] = {static_cast<std::uint8_t>(x >> 16),
                                      static_cast<std::uint8_t>(x >> 8),
                                      static_cast<std::uint8_t>(x)};
    const int forms_say[] = {
        forms.indexed[i],
        colour_of(&forms.rgb[3 * i]),
        colour_of(&forms.rgba[4 * i]),
        forms.rgba[4 * i + 3] == 0xFF ? expected[i] : -1,
        x >> 24 == 0 ? colour_of(from_xrgb) : -1,
        forms.rgba_of_indexed[4 * i + 3] == 0xFF ? colour_of(&forms.rgba_of_indexed[4 * i]) : -1};
    for (const int said : forms_say) {
      if (said != expected[i]) {
        ADD_FAILURE() << "pixel (" << i % width << ", " << i / width << ") is " << said << ", not "
                      << expected[i];
        ++wrong;
        break;
      }
    }
  }
}

TEST(ScreenPixels, EveryFormShowsEachPixelInItsColourOfModeFive) {
  Memory memory{};
  std::vector<int> expected(pixel_count, 0);
  for (const Pixel& p : placed) {
    put(memory, p.x, p.y, p.colour);
    expected[static_cast<std::size_t>(p.y) * width + p.x] = p.colour;
  }
  expect_screen(Forms({memory.data(), true}), expected);
  const Image rgb = rgb_image({memory.data(), true});
  EXPECT_EQ(rgb.width, 320);
  EXPECT_EQ(rgb.height, 200);
  EXPECT_EQ(rgb.pixels, Forms({memory.data(), true}).rgb);
}

TEST(ScreenPixels, OutsideModeFiveTheScreenIsBlackWhateverTheMemoryHolds) {
  Memory memory;
  memory.fill(0xFF);
  expect_screen(Forms({memory.data(), false}), std::vector<int>(pixel_count, 0));
}

}  // namespace
}  // namespace vortelan::picture
