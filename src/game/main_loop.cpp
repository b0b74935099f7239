/*
 * Runs the game as a state machine polled without end. Each pass of run_game starts a game if none
 * is alive, looks at Escape, steps the Cancer countdown when a second is up, and then runs the
 * handler of the current puff state. A puff goes through Idle, Raising, Inhaling and Lowering; a
 * full gauge or a spent countdown leads to Dead. The handlers share the Loop for timing and puff
 * counts, and game_state for gauge, score and mode.
 */
#include "game/main_loop.hpp"

#include "draw/play_field.hpp"
#include "draw/text.hpp"
#include "game/animations.hpp"
#include "game/game_state.hpp"
#include "game/menus.hpp"
#include "game/play_tone.hpp"
#include "machine/frame.hpp"
#include "machine/keyboard.hpp"
#include "machine/speaker.hpp"
#include "machine/timing.hpp"

namespace vortelan {

namespace {

constexpr double raise_time_ms = 200.0;
constexpr std::uint16_t death_threshold = 100;
constexpr std::uint16_t inhale_tone_offset = 32;
constexpr std::uint16_t countdown_start = 60;
constexpr std::uint16_t countdown_period_ms = 1000;
constexpr std::uint16_t countdown_tone = 100;
constexpr std::uint8_t countdown_x = 231;
constexpr std::uint8_t countdown_y = 0;

// Readings of the clock are kept in 16 bits; every stored reading is renewed long before the
// 16-bit difference could wrap twice.
std::uint16_t clock_reading() {
  return static_cast<std::uint16_t>(clock_ms());
}
std::uint16_t elapsed_since(std::uint16_t reading) {
  // The cast back to 16 bits keeps the difference right across a wrap: 10 now and 65530 then give
  // 16.
  return static_cast<std::uint16_t>(clock_reading() - reading);
}

struct Loop {
  PuffState puff_state = Idle;
  // Sets how fast the gauge fills. It grows with each puff in Normal mode, but with each gauge
  // step in Cancer mode.
  std::uint16_t puff_count = 0;
  std::uint16_t countdown = 0;
  std::uint16_t last_second = 0;
  // While inhaling this is renewed at every gauge step, so there it times the steps, not the
  // state.
  std::uint16_t state_since = 0;
};

void start_game(Loop& loop) {
  show_title_and_choose_mode();
  game_state.alive = 1;
  game_state.score = 0;
  draw_play_screen();
  loop.puff_count = 1;
  if (game_state.mode == Cancer) {
    // The countdown is not shown until its first step.
    loop.countdown = countdown_start;
    loop.last_second = clock_reading();
  }
}

void countdown_step(Loop& loop) {
  --loop.countdown;
  play_tone(countdown_tone);
  pause_ms(1);
  speaker_off();
  // The redraw empties the gauge and shows the forearm at rest, whatever the pose.
  draw_play_screen();
  draw_number(countdown_x, countdown_y, loop.countdown);
  loop.last_second = clock_reading();
  // This overrides any pose; run_state follows in the same pass, so the death comes at once.
  if (loop.countdown == 0) loop.puff_state = Dead;
}

void idle(Loop& loop) {
  set_arm_pose(Rest);
  if (key_state.space_down) {
    loop.puff_state = Raising;
    loop.state_since = clock_reading();
  }
}

// Space is not looked at while the forearm rises: a tap still passes through Inhaling.
void raising(Loop& loop) {
  const std::uint16_t elapsed = elapsed_since(loop.state_since);
  set_arm_pose(Raised);
  if (static_cast<double>(elapsed) > raise_time_ms) {
    loop.puff_state = Inhaling;
    loop.state_since = clock_reading();
  }
  if (game_state.mode == Cancer) loop.puff_count = 1;
}

void inhaling(Loop& loop) {
  set_arm_pose(AtMouth);
  const std::uint16_t elapsed = elapsed_since(loop.state_since);
  const auto next = static_cast<std::uint16_t>(loop.puff_count + 1);
  if (!key_state.space_down) {
    speaker_off();
    if (game_state.mode == Normal) loop.puff_count = next;
    // The gauge counts only on release: a puff that ends in death adds nothing to the score.
    game_state.score += game_state.gauge;
    reset_gauge();
    loop.puff_state = Lowering;
    loop.state_since = clock_reading();
    return;
  }
  // The gauge takes at most one step per change of the clock, however fast the loop spins.
  if (elapsed == 0) return;
  // Tested before the step, so the gauge may pass 100 (99 with a puff_count of 5 gives 102), and a
  // release before the next step still scores it.
  if (game_state.gauge >= death_threshold) {
    // The last inhale tone goes on sounding into the death.
    loop.puff_state = Dead;
    return;
  }
  // Whole-number division: counts 2 and 3 both add 2, and 4 adds 3.
  game_state.gauge = static_cast<std::uint16_t>(game_state.gauge + loop.puff_count / 2 + 1);
  draw_gauge_fill();
  loop.state_since = clock_reading();
  play_tone(static_cast<std::uint16_t>(game_state.gauge + inhale_tone_offset));
  if (game_state.mode == Cancer) loop.puff_count = next;
}

void lowering(Loop& loop) {
  set_arm_pose(Raised);
  const std::uint16_t elapsed = elapsed_since(loop.state_since);
  if (static_cast<double>(elapsed) > raise_time_ms) {
    exhale_smoke();
    draw_play_screen();
    loop.puff_state = Idle;
  }
}

void dead(Loop& loop) {
  // Makes the next pass of run_game go back to the title through start_game.
  game_state.alive = 0;
  report_finished_game(game_state.mode, game_state.score);
  death_sequence();
  loop.puff_state = Idle;
  loop.puff_count = 1;
}

void run_state(Loop& loop) {
  switch (loop.puff_state) {
    case Idle:
      idle(loop);
      break;
    case Raising:
      raising(loop);
      break;
    case Inhaling:
      inhaling(loop);
      break;
    case Lowering:
      lowering(loop);
      break;
    case Dead:
      dead(loop);
      break;
  }
}

}  // namespace

void run_game() {
  Loop loop;
  loop.puff_state = Idle;
  ask_sound();
  game_state.record = 0;
  for (;;) {
    if (game_state.alive == 0) start_game(loop);
    if (key_state.escape_down) quit_with_health_warning();
    if (game_state.mode == Cancer && elapsed_since(loop.last_second) >= countdown_period_ms) {
      countdown_step(loop);
    }
    run_state(loop);
  }
}

}  // namespace vortelan
