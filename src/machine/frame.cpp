#include "machine/frame.hpp"

#include "draw/play_field.hpp"
#include "game/game_state.hpp"
#include "game/main_loop.hpp"
#include "game/menus.hpp"
#include "machine/graphics.hpp"
#include "machine/keyboard.hpp"
#include "machine/random.hpp"
#include "machine/static_data.hpp"
#include "machine/timing.hpp"

namespace vortelan {

namespace {
VORTELAN_STATIC_DATA Pc* the_pc = nullptr;

// The static data as the program image holds it at load time. A DOS run starts from the image
// once; a modelled PC may start the program many times in one process.
void load_static_data() {
  key_state.space_down.store(0);
  key_state.escape_down.store(0);
  key_state.key1_down.store(0);
  key_state.key2_down.store(0);
  saved_keyboard_vector = FarPointer{};
  game_state = GameState{};
  arm_pose = Rest;
  previous_mode = no_mode_yet;
  reset_graphics();
  reset_random();
}
}  // namespace

Pc& pc() {
  return *the_pc;
}

DosTime Pc::dos_time_of_day_after(DosTime reading) {
  DosTime now;
  do {
    now = dos_time_of_day();
  } while (now == reading);
  return now;
}

void start_up(Pc& host) {
  the_pc = &host;
  load_static_data();
  start_clock();
}

void start_program(Pc& host) {
  start_up(host);
  run_game();
}

void exit_program(std::uint8_t code) {
  // 4Ch does not come back; were it to, it is asked again. A loop that jumps to itself would
  // do as well, but an unwinder that takes a jump at the return address for the end of an
  // epilogue (Wine's does) follows that one forever when a modelled PC ends the run by
  // unwinding out of here.
  for (;;) pc().dos_terminate(code);
}

void report_finished_game(std::uint16_t mode, std::uint32_t score) {
  pc().game_finished(mode, score);
}

}  // namespace vortelan
