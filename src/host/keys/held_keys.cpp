/*
 * Keeps a list of holds, each a device's control with its key, and turns changes of that list into
 * scan-code bytes for the game. Each public method that alters the list does so first and then
 * calls send_changes(), which compares every key with what the game was last told and appends the
 * difference to the caller's bytes.
 */
#include "host/keys/held_keys.hpp"

#include <algorithm>

namespace vortelan::keys {

bool HeldKeys::down(GameKey key) const {
  return std::any_of(holds_.begin(), holds_.end(), [key](const Hold& h) { return h.key == key; });
}

bool HeldKeys::holds(std::int32_t device, std::int32_t control) const {
  return std::any_of(holds_.begin(), holds_.end(),
                     [&](const Hold& h) { return h.device == device && h.control == control; });
}

void HeldKeys::send_changes(std::vector<std::uint8_t>& bytes) {
  for (const GameKeyNames& names : game_keys) {
    const bool now = down(names.key);
    bool& sent = sent_[index_of(names.key)];
    if (now == sent) continue;
    sent = now;
    bytes.push_back(now ? make_code(names.key) : break_code(names.key));
  }
}

void HeldKeys::press(std::int32_t device, std::int32_t control, GameKey key, bool repeat,
                     std::vector<std::uint8_t>& bytes) {
  if (!holds(device, control)) holds_.push_back({device, control, key});
  // A repeat adds a make code only for a key the game already has down. Otherwise send_changes()
  // sends the first make, and one press never gives two.
  if (repeat && sent_[index_of(key)]) bytes.push_back(make_code(key));
  send_changes(bytes);
}

void HeldKeys::release(std::int32_t device, std::int32_t control,
                       std::vector<std::uint8_t>& bytes) {
  std::erase_if(holds_, [&](const Hold& h) { return h.device == device && h.control == control; });
  send_changes(bytes);
}

void HeldKeys::hold_exactly(std::int32_t device, std::span<const Control> held,
                            std::vector<std::uint8_t>& bytes) {
  // Old holds go and new ones come before anything is sent, so a key that passes from one button
  // to another within a poll sends no bytes.
  std::erase_if(holds_, [&](const Hold& h) {
    return h.device == device && std::none_of(held.begin(), held.end(), [&](const Control& c) {
             return c.control == h.control;
           });
  });
  for (const Control& c : held) {
    if (!holds(device, c.control)) holds_.push_back({device, c.control, c.key});
  }
  send_changes(bytes);
}

void HeldKeys::release_device(std::int32_t device, std::vector<std::uint8_t>& bytes) {
  std::erase_if(holds_, [&](const Hold& h) { return h.device == device; });
  send_changes(bytes);
}

void HeldKeys::release_all(std::vector<std::uint8_t>& bytes) {
  holds_.clear();
  send_changes(bytes);
}

}  // namespace vortelan::keys
