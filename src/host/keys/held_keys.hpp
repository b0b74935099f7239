#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/keys/game_keys.hpp"

namespace vortelan::keys {

// Where a hold comes from: the keyboard, or a pad by its number on the host.
inline constexpr std::int32_t keyboard_device = -1;

// Which of the game's keys are down, and why: a key is down while anything holds it (the
// keyboard's Space and a pad's button together), and the game sees one make when the first
// hold comes and one break when the last goes, as from a single keyboard. When one change
// moves several keys, their bytes go out in the order of game_keys.
class HeldKeys {
 public:
  // A control of a device, with the key it holds.
  struct Control {
    std::int32_t control;
    GameKey key;
  };

  // A control of a device (a key, a button) took hold of the key. A repeat is the system's
  // auto-repeat of a held key, which a PC keyboard sends as make codes.
  void press(std::int32_t device, std::int32_t control, GameKey key, bool repeat,
             std::vector<std::uint8_t>& bytes);
  void release(std::int32_t device, std::int32_t control, std::vector<std::uint8_t>& bytes);
  // A device read whole, as a polled pad is: it holds exactly these controls now, and lets go
  // of any other it held.
  void hold_exactly(std::int32_t device, std::span<const Control> held,
                    std::vector<std::uint8_t>& bytes);
  // The device went, or lost the game's attention: what it held is let go.
  void release_device(std::int32_t device, std::vector<std::uint8_t>& bytes);
  void release_all(std::vector<std::uint8_t>& bytes);
  bool down(GameKey key) const;

  // The game was put back into a state in which it holds these keys (a saved state loaded):
  // the next change sends whatever differs between them and what is held.
  void game_holds(const KeySet& held) { sent_ = held; }

 private:
  struct Hold {
    std::int32_t device;
    std::int32_t control;
    GameKey key;
  };
  bool holds(std::int32_t device, std::int32_t control) const;
  void send_changes(std::vector<std::uint8_t>& bytes);

  std::vector<Hold> holds_;
  KeySet sent_{};  // what the game has been told is down
};

}  // namespace vortelan::keys
