#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/model/model_pc.hpp"
#include "host/picture/image.hpp"
#include "machine/graphics.hpp"

namespace vortelan::picture {

inline constexpr int width = screen_width;
inline constexpr int height = screen_height;
inline constexpr std::size_t pixel_count = std::size_t{width} * height;

// What the screen shows: video memory in the layout of mode 5, or, outside mode 5, black (a
// text mode has no picture of mode 5 to show).
struct Screen {
  const std::uint8_t* video_memory = nullptr;
  bool graphics = false;
};

inline Screen screen_of(const model::ModelPc& pc) {
  return {pc.screen(), pc.video_mode().number == model::mode5};
}

// The screen as a colour number 0 to 3 a pixel.
using IndexedScreen = std::array<std::uint8_t, pixel_count>;

void to_indexed(Screen screen, IndexedScreen& out);
// The screen of a modelled PC.
inline void capture_screen(const model::ModelPc& pc, IndexedScreen& out) {
  to_indexed(screen_of(pc), out);
}
// In the colours of mode 5: R, G, B a pixel; R, G, B, 255; or 0x00RRGGBB.
void to_rgb(Screen screen, std::span<std::uint8_t, pixel_count * 3> out);
void to_rgba(Screen screen, std::span<std::uint8_t, pixel_count * 4> out);
// A picture of colour numbers (the screen with what a host drew over it) in the same colours.
void to_rgba(const IndexedScreen& picture, std::span<std::uint8_t, pixel_count * 4> out);
void to_xrgb(Screen screen, std::span<std::uint32_t, pixel_count> out);

// The screen as a 320x200 RGB picture.
Image rgb_image(Screen screen);
// The screen as a 320x200 picture of colour numbers.
Image indexed_image(const IndexedScreen& screen);

}  // namespace vortelan::picture
