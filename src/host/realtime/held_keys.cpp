/*
 * Turns holds and releases into scan-code bytes, appended to the caller's vector. A list of holds
 * is the only state: a key is down while some hold names it. Presses add to the list, and the
 * three releases differ only in which holds they hand to let_go() for removal.
 */
#include "host/realtime/held_keys.hpp"

#include <algorithm>

#include "machine/keyboard.hpp"

namespace vortelan::realtime {

namespace {
constexpr GameKey all_keys[] = {GameKey::space, GameKey::escape, GameKey::one, GameKey::two};
}  // namespace

std::uint8_t make_code(GameKey key) {
  switch (key) {
    case GameKey::space:
      return scan_space;
    case GameKey::escape:
      return scan_escape;
    case GameKey::one:
      return scan_1;
    case GameKey::two:
      return scan_2;
  }
  return 0;
}

bool HeldKeys::down(GameKey key) const {
  return std::any_of(holds_.begin(), holds_.end(), [key](const Hold& h) { return h.key == key; });
}

void HeldKeys::press(std::int32_t device, std::int32_t control, GameKey key, bool repeat,
                     std::vector<std::uint8_t>& bytes) {
  // Read before the hold is added, since afterwards the key would count as down and its first make
  // would be lost.
  const bool was_down = down(key);
  const bool held_already = std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) {
    return h.device == device && h.control == control;
  });
  // One control keeps one hold however often it repeats, so a single release ends it.
  if (!held_already) holds_.push_back({device, control, key});
  if (!was_down || repeat) bytes.push_back(make_code(key));
}

template <typename Gone>
void HeldKeys::let_go(Gone gone, std::vector<std::uint8_t>& bytes) {
  bool was_down[std::size(all_keys)];
  for (std::size_t i = 0; i < std::size(all_keys); ++i) was_down[i] = down(all_keys[i]);
  std::erase_if(holds_, gone);
  for (std::size_t i = 0; i < std::size(all_keys); ++i) {
    // With Space held by keyboard and pad, releasing the pad sends nothing; releasing the keyboard
    // then sends 0x39 | 0x80 = 0xB9.
    if (was_down[i] && !down(all_keys[i])) {
      bytes.push_back(static_cast<std::uint8_t>(make_code(all_keys[i]) | scan_break_bit));
    }
  }
}

void HeldKeys::release(std::int32_t device, std::int32_t control,
                       std::vector<std::uint8_t>& bytes) {
  let_go([&](const Hold& h) { return h.device == device && h.control == control; }, bytes);
}

void HeldKeys::release_device(std::int32_t device, std::vector<std::uint8_t>& bytes) {
  let_go([&](const Hold& h) { return h.device == device; }, bytes);
}

void HeldKeys::release_all(std::vector<std::uint8_t>& bytes) {
  let_go([](const Hold&) { return true; }, bytes);
}

}  // namespace vortelan::realtime
