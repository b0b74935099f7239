/*
 * Sorts each key event between the window and the game. A fresh press of a window key returns its
 * action before the game's keys are looked at, so it adds no bytes. The game's keys go to the
 * shared held keys, which are given `bytes` to fill.
 */
#include "host/sdl/keyboard_map.hpp"

#include "machine/keyboard.hpp"

namespace vortelan::realtime {

namespace {
// The two tables are paired by index, so they must keep the same order and length.
constexpr SDL_Scancode game_keys[] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1,
                                      SDL_SCANCODE_2};
constexpr keys::GameKey keys_of_the_game[] = {keys::GameKey::space, keys::GameKey::escape,
                                              keys::GameKey::one, keys::GameKey::two};
}  // namespace

HostAction KeyboardMap::translate(const KeyEvent& event, std::vector<std::uint8_t>& bytes) {
  // Repeats are left out, so holding F11 switches full screen once and not over and over.
  if (event.down && !event.repeat) {
    const bool alt = (event.modifiers & KMOD_ALT) != 0;
    const bool enter =
        event.scancode == SDL_SCANCODE_RETURN || event.scancode == SDL_SCANCODE_KP_ENTER;
    if (event.scancode == SDL_SCANCODE_F11 || (alt && enter)) return HostAction::toggle_fullscreen;
    if (event.scancode == SDL_SCANCODE_F12) return HostAction::screenshot;
  }
  for (std::size_t i = 0; i < std::size(game_keys); ++i) {
    if (event.scancode != game_keys[i]) continue;
    // A key let go while the window did not have the keyboard was let go already, and sends
    // nothing more.
    if (event.down) {
      held_.press(keys::keyboard_device, event.scancode, keys_of_the_game[i], event.repeat, bytes);
    } else {
      held_.release(keys::keyboard_device, event.scancode, bytes);
    }
  }
  return HostAction::none;
}

}  // namespace vortelan::realtime
