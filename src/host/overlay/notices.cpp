/*
 * Places a notice's band or the pause's box on whole text rows, leaves the letters and the
 * clipping to the drawing functions, and keeps no state between calls.
 */
#include "host/overlay/notices.hpp"

#include "host/overlay/drawing.hpp"

namespace vortelan::overlay {

void draw_notice(picture::IndexedScreen& picture, const Notice& notice) {
  const int count = static_cast<int>(notice.lines.size());
  // Two lines give (25 - 2) * 8 = 184: the band covers rows 182 to 199, its white line at 182.
  const int top = (rows - count) * cell;
  // A line above the band sets it off from whatever the game drew there.
  fill(picture, 0, top - 2, picture::width, picture::height - top + 2, black);
  fill(picture, 0, top - 2, picture::width, 1, white);
  for (int i = 0; i < count; ++i) {
    draw_text_centred(picture, top + i * cell, notice.lines[static_cast<std::size_t>(i)], white);
  }
}

void draw_pause(picture::IndexedScreen& picture, const std::string& word) {
  // Two spare columns on each side: PAUSED makes 10 columns, 80 pixels, from x = 120.
  const int width = (static_cast<int>(word.size()) + 4) * cell;
  const int middle_row = rows / 2;
  draw_box(picture, (picture::width - width) / 2, (middle_row - 1) * cell, width, 3 * cell);
  draw_text_centred(picture, middle_row * cell, word, white);
}

}  // namespace vortelan::overlay
