#include "game/menus.hpp"

#include "draw/text.hpp"
#include "game/game_state.hpp"
#include "game/play_tone.hpp"
#include "game/texts.hpp"
#include "machine/frame.hpp"
#include "machine/graphics.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "machine/static_data.hpp"
#include "machine/timing.hpp"

namespace vortelan {

VORTELAN_STATIC_DATA std::uint16_t previous_mode = no_mode_yet;

namespace {

constexpr const char* title = "VORTELAN"_cp852;

void zoom_title() {
  for (std::uint16_t s = 5; s >= 1; --s) {
    clear_screen();
    // Each step's tone sounds until the next replaces it, so the zoom sounds without a gap.
    play_tone(static_cast<std::uint16_t>(16 * s + 31));
    draw_text_centred_scaled(title, s);
    pause_ms(200);
  }
  speaker_off();
}

void wait_for_space_or_escape() {
  for (;;) {
    if (key_state.space_down) return;
    if (key_state.escape_down) quit_with_health_warning();
  }
}

GameMode choose_mode() {
  for (;;) {
    if (key_state.key1_down) return Normal;
    if (key_state.key2_down) return Cancer;
  }
}

void play_jingle() {
  for (std::uint16_t f = 220; f < 440; f += 20) {
    for (std::uint16_t d = 0; d <= 30; d += 10) {
      play_tone(static_cast<std::uint16_t>(f + d));
      pause_ms(1);
    }
  }
  // The last tone, 450 Hz, sounds on through the closing pause.
  pause_ms(500);
  speaker_off();
}

}  // namespace

void ask_sound() {
  // Entering the mode leaves the screen blank.
  set_graphics_mode(graphics_mode);
  install_keyboard_handler();
  draw_text_centred(texts->sound_question, 96);
  draw_text_centred(texts->sound_answers, 104);
  for (;;) {
    if (key_state.key1_down) {
      game_state.sound_enabled = 1;
      return;
    }
    if (key_state.key2_down) {
      game_state.sound_enabled = 0;
      return;
    }
  }
}

void show_title_and_choose_mode() {
  zoom_title();
  draw_text_centred(texts->credit_line, 120);
  draw_text_centred(texts->title_prompt, 136);
  wait_for_space_or_escape();

  clear_screen();
  draw_text_centred(texts->normal_mode_line, 100);
  draw_text_centred(texts->cancer_mode_line, 116);
  game_state.mode = choose_mode();

  // A game in the same mode as the one before keeps the record; a change of mode clears it.
  if (game_state.mode != previous_mode) game_state.record = 0;
  previous_mode = game_state.mode;

  play_jingle();
}

void quit_with_health_warning() {
  clear_screen();
  draw_text_centred(texts->warning_heading, 80);
  draw_text_centred(texts->warning_harm, 96);
  draw_text_centred(texts->warning_help, 104);
  // Only a fresh press ends the program: first both keys must be up.
  while (key_state.escape_down || key_state.space_down) {
  }
  while (!(key_state.escape_down || key_state.space_down)) {
  }
  set_graphics_mode(previous_video_mode);
  restore_keyboard_handler();
  speaker_off();
  exit_program(0);
}

}  // namespace vortelan
