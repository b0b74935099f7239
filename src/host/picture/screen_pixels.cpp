#include "host/picture/screen_pixels.hpp"

#include <cstring>

namespace vortelan::picture {

namespace {

// The four colour numbers of each byte of video memory, leftmost pixel first.
constexpr auto byte_pixels = [] {
  std::array<std::array<std::uint8_t, 4>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int pixel = 0; pixel < 4; ++pixel) {
      table[byte][pixel] = static_cast<std::uint8_t>((byte >> (6 - 2 * pixel)) & 3);
    }
  }
  return table;
}();

// Walks the screen once, in the order of its pixels, a byte of video memory at a time: hands
// each byte's four colour numbers, leftmost first, to `put` with the index of its first pixel.
template <typename Put>
void for_each_byte(Screen screen, Put put) {
  std::size_t i = 0;
  if (!screen.graphics) {
    for (; i < pixel_count; i += 4) put(i, byte_pixels[0]);
    return;
  }
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row =
        screen.video_memory + (y & 1) * odd_rows_offset + (y >> 1) * bytes_per_row;
    for (int x = 0; x < width / 4; ++x, i += 4) put(i, byte_pixels[row[x]]);
  }
}

// The same walk, handing each pixel's colour number to `put` with the pixel's index.
template <typename Put>
void for_each_pixel(Screen screen, Put put) {
  for_each_byte(screen, [&](std::size_t first, const std::array<std::uint8_t, 4>& colours) {
    for (std::size_t p = 0; p < 4; ++p) put(first + p, colours[p]);
  });
}

// In the colours of mode 5, three or four bytes a pixel; the fourth, alpha, opaque.
template <std::size_t channels>
void to_colour_bytes(Screen screen, std::uint8_t* out) {
  for_each_pixel(screen, [&](std::size_t i, std::uint8_t colour) {
    const model::Rgb& c = model::mode5_colours[colour];
    std::uint8_t* pixel = out + channels * i;
    pixel[0] = c.r;
    pixel[1] = c.g;
    pixel[2] = c.b;
    if constexpr (channels == 4) pixel[3] = 0xFF;
  });
}

}  // namespace

void to_indexed(Screen screen, IndexedScreen& out) {
  // Four pixels a copy: a windowed host takes the screen at every change it shows.
  for_each_byte(screen, [&](std::size_t first, const std::array<std::uint8_t, 4>& colours) {
    std::memcpy(out.data() + first, colours.data(), 4);
  });
}

void to_rgb(Screen screen, std::span<std::uint8_t, pixel_count * 3> out) {
  to_colour_bytes<3>(screen, out.data());
}

void to_rgba(Screen screen, std::span<std::uint8_t, pixel_count * 4> out) {
  to_colour_bytes<4>(screen, out.data());
}

void to_rgba(const IndexedScreen& picture, std::span<std::uint8_t, pixel_count * 4> out) {
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const model::Rgb& c = model::mode5_colours[picture[i] & 3];
    std::uint8_t* pixel = out.data() + 4 * i;
    pixel[0] = c.r;
    pixel[1] = c.g;
    pixel[2] = c.b;
    pixel[3] = 0xFF;
  }
}

void to_xrgb(Screen screen, std::span<std::uint32_t, pixel_count> out) {
  for_each_pixel(screen, [&](std::size_t i, std::uint8_t colour) {
    const model::Rgb& c = model::mode5_colours[colour];
    out[i] = std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  });
}

Image rgb_image(Screen screen) {
  Image image{width, height, 3, std::vector<std::uint8_t>(pixel_count * 3)};
  to_rgb(screen, std::span<std::uint8_t, pixel_count * 3>(image.pixels.data(), pixel_count * 3));
  return image;
}

Image indexed_image(const IndexedScreen& screen) {
  return {width, height, 1, std::vector<std::uint8_t>(screen.begin(), screen.end())};
}

}  // namespace vortelan::picture
