#include "host/sdl/keyboard_map.hpp"

#include "machine/keyboard.hpp"

namespace vortelan::desktop {

namespace {
constexpr SDL_Scancode game_keys[] = {SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1,
                                      SDL_SCANCODE_2};
constexpr std::uint8_t make_codes[] = {scan_space, scan_escape, scan_1, scan_2};
}  // namespace

HostAction KeyboardMap::translate(const KeyEvent& event, std::vector<std::uint8_t>& bytes) {
  if (event.down && !event.repeat) {
    const bool alt = (event.modifiers & KMOD_ALT) != 0;
    const bool enter =
        event.scancode == SDL_SCANCODE_RETURN || event.scancode == SDL_SCANCODE_KP_ENTER;
    if (event.scancode == SDL_SCANCODE_F11 || (alt && enter)) return HostAction::toggle_fullscreen;
    if (event.scancode == SDL_SCANCODE_F12) return HostAction::screenshot;
  }
  for (std::size_t i = 0; i < std::size(game_keys); ++i) {
    if (event.scancode != game_keys[i]) continue;
    if (event.down) {
      held_[i] = true;
      bytes.push_back(make_codes[i]);
    } else if (held_[i]) {
      // A key let go while the window did not have the keyboard was let go already.
      held_[i] = false;
      bytes.push_back(static_cast<std::uint8_t>(make_codes[i] | scan_break_bit));
    }
  }
  return HostAction::none;
}

void KeyboardMap::release_all(std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < std::size(game_keys); ++i) {
    if (held_[i]) bytes.push_back(static_cast<std::uint8_t>(make_codes[i] | scan_break_bit));
    held_[i] = false;
  }
}

}  // namespace vortelan::desktop
