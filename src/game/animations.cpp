#include "game/animations.hpp"

#include <cstdint>

#include "draw/play_field.hpp"
#include "draw/text.hpp"
#include "game/game_state.hpp"
#include "game/play_tone.hpp"
#include "game/texts.hpp"
#include "machine/graphics.hpp"
#include "machine/math.hpp"
#include "machine/random.hpp"
#include "machine/speaker.hpp"
#include "machine/timing.hpp"

namespace vortelan {

namespace {

constexpr std::int16_t trail_start_x = 160;
constexpr int smoke_frames = 32;
constexpr std::int16_t smoke_bottom_row = 45;

constexpr std::uint16_t last_ring = 74;
constexpr std::uint16_t ring_points = 360;
constexpr double head_centre_x = 160;
constexpr double head_centre_y = 32;

// A trail wanders left or right by up to 3 pixels a frame.
void wander(std::int16_t& x) {
  const std::uint16_t direction = random15();
  if ((direction & 0x100) != 0) {
    x = static_cast<std::int16_t>(x + (random15() & 3));
  } else {
    x = static_cast<std::int16_t>(x - (random15() & 3));
  }
}

void draw_ring(std::uint16_t r) {
  const PixelBatch batch;
  for (std::uint16_t i = 0; i < ring_points; ++i) {
    const RingPoint p = ring_point(i, r, random15() & 3);
    set_pixel(p.x, p.y);
  }
}

void fanfare() {
  for (std::uint16_t f = 440; f <= 550; f += 4) {
    play_tone(f);
    pause_ms(1);
  }
  speaker_off();
}

}  // namespace

RingPoint ring_point(std::uint16_t i, std::uint16_t r, std::uint16_t k) {
  // The angles run from 24 to 383 degrees.
  const double theta = (i + 24) * degree_in_radians;
  const auto y = static_cast<std::int16_t>((head_centre_y + k) + sine(theta) * r);
  const auto x = static_cast<std::int16_t>((head_centre_x + k) + cosine(theta) * r);
  return {x, y};
}

void exhale_smoke() {
  std::int16_t trail[2] = {trail_start_x, trail_start_x};
  for (int t = 0; t < smoke_frames; ++t) {
    draw_ellipse(outline, 155, 40, 165, 45);  // the open mouth
    for (std::int16_t& x : trail) {
      wander(x);
      set_pixel(static_cast<std::int16_t>(x + t / 2),
                static_cast<std::int16_t>(smoke_bottom_row - t));
    }
    // 0 to 31 Hz: only 19 and above reach the speaker; a lower value leaves it as it was.
    play_tone(random15() & 31);
    pause_ms(1);
  }
  speaker_off();
}

void death_sequence() {
  draw_play_screen();
  for (std::uint16_t r = 0; r <= last_ring; ++r) {
    draw_ring(r);
    pause_ms(1);
    play_tone(static_cast<std::uint16_t>(332 - 4 * r));
    // Each ring stands on a fresh play screen, so only one is seen at a time.
    if (r != last_ring) draw_play_screen();
  }
  speaker_off();

  for (std::uint16_t s = 1; s <= 3; ++s) {
    draw_play_screen();
    draw_text_centred_scaled(texts->death_caption, s);
    play_tone(440);
    pause_ms(150);
    speaker_off();
    pause_ms(150);
  }

  if (game_state.score > game_state.record) {
    game_state.record = game_state.score;
    // The record field on the screen still shows the old record until the next play screen.
    draw_text_centred(texts->new_record, 120);
    fanfare();
  }
  pause_ms(3000);
}

}  // namespace vortelan
