#pragma once

#include <cstdint>

namespace vortelan {

// The graphics library of the 320x200 four-colour mode. It holds a current colour and a
// current position; every drawing operation clips to the screen.
inline constexpr std::int16_t screen_width = 320;
inline constexpr std::int16_t screen_height = 200;

inline constexpr std::int16_t graphics_mode = 5;
inline constexpr std::int16_t previous_video_mode = -1;

// Styles of draw_rectangle and draw_ellipse.
inline constexpr std::int16_t outline = 2;
inline constexpr std::int16_t filled = 3;

// 5: BIOS mode 5, screen blank, colour 3, position (0, 0). -1: back to the mode in use when
// the library was first called. Gives 0 when mode 5 cannot be set, and then draws nothing.
std::int16_t set_graphics_mode(std::int16_t mode);
void clear_screen();
void set_colour(std::int16_t colour);
void move_to(std::int16_t x, std::int16_t y);
void line_to(std::int16_t x, std::int16_t y);
void draw_rectangle(std::int16_t style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                    std::int16_t y2);
void draw_ellipse(std::int16_t style, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                  std::int16_t y2);
void set_pixel(std::int16_t x, std::int16_t y);
// A row of a bitmap, such as a glyph's: of the eight pixels from (x, y) rightward, those whose
// bits are set in `bits`, bit 7 the leftmost; each one as set_pixel would set it.
void set_pixel_row(std::int16_t x, std::int16_t y, std::uint8_t bits);

// Many pixels drawn as one change: while a batch lives, the operations above do not tell the PC
// of each change they make, and as the last batch ends the PC hears once that video memory
// changed, if it did. Nothing may poll in a batch, so the PC cannot tell the difference.
class PixelBatch {
 public:
  PixelBatch();
  ~PixelBatch();
  PixelBatch(const PixelBatch&) = delete;
  PixelBatch& operator=(const PixelBatch&) = delete;
};

// Mode 5's video memory: 2 bits a pixel, the leftmost pixel of a byte in its high bits, 80
// bytes a row, the even rows from offset 0 and the odd rows from 0x2000.
inline constexpr std::uint16_t video_memory_size = 0x4000;
inline constexpr std::uint16_t odd_rows_offset = 0x2000;
inline constexpr std::uint16_t bytes_per_row = 80;
std::uint8_t pixel_in(const std::uint8_t* video_memory, int x, int y);

// The library's state for a fresh run of the program.
void reset_graphics();

}  // namespace vortelan
