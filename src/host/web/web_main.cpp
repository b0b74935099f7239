// The entry points that the page calls.
#include <emscripten.h>

#include <memory>

#include "draw/glyph_table.hpp"
#include "game/texts.hpp"
#include "host/web/web_pc.hpp"

extern "C" {

// Runs the program from its start to its end on a fresh PC whose BIOS tick count at the start
// is start_tick, with the game's texts in the language of the code given ("sl" or "en"), and
// gives the exit code, -1 for a run that did not end by exiting, or -2 for a code that names
// no language. The page calls it with ccall's async option: the run is suspended whenever the
// game waits.
EMSCRIPTEN_KEEPALIVE int vortelan_run(std::uint32_t start_tick, const char* language_code) {
  vortelan::Language language{};
  if (!vortelan::language_from_code(language_code, language)) return -2;
  vortelan::select_language(language);
  const auto pc = std::make_unique<vortelan::web::WebPc>(start_tick);
  const vortelan::model::RunResult result = pc->run();
  return result.exited ? result.code : -1;
}

// The game's font, for reading the screen's texts back from the canvas.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* vortelan_glyph_table() {
  return vortelan::glyph_table;
}
}
