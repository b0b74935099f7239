# The sources of the core (the game, the drawing and the machine layer), which every build of the
# game shares, the DOS build's own project included. Paths are absolute.
set(VORTELAN_CORE_SOURCES
  game/game_state.cpp
  game/play_tone.cpp
  game/menus.cpp
  game/animations.cpp
  game/main_loop.cpp
  game/texts.cpp
  draw/glyph_table.cpp
  draw/text.cpp
  draw/play_field.cpp
  machine/keyboard.cpp
  machine/graphics.cpp
  machine/timing.cpp
  machine/speaker.cpp
  machine/random.cpp
  machine/frame.cpp
)
list(TRANSFORM VORTELAN_CORE_SOURCES PREPEND "${CMAKE_CURRENT_LIST_DIR}/")
