#pragma once

#include <cstdint>
#include <vector>

namespace vortelan::realtime {

// The four keys the game reads.
enum class GameKey : std::uint8_t { space, escape, one, two };

// The key's make code in scan-code set 1; its break code has scan_break_bit added.
std::uint8_t make_code(GameKey key);

// Where a hold comes from: the keyboard, or a pad by its number on the host.
inline constexpr std::int32_t keyboard_device = -1;

// Which of the game's keys are down, and why: a key is down while anything holds it (the
// keyboard's Space and a pad's button together), and the game sees one make when the first
// hold comes and one break when the last goes, as from a single keyboard.
class HeldKeys {
 public:
  // A control of a device (a key, a button) took hold of the key. A repeat is the system's
  // auto-repeat of a held key, which a PC keyboard sends as make codes.
  void press(std::int32_t device, std::int32_t control, GameKey key, bool repeat,
             std::vector<std::uint8_t>& bytes);
  void release(std::int32_t device, std::int32_t control, std::vector<std::uint8_t>& bytes);
  // The device went, or lost the game's attention: what it held is let go.
  void release_device(std::int32_t device, std::vector<std::uint8_t>& bytes);
  void release_all(std::vector<std::uint8_t>& bytes);
  bool down(GameKey key) const;

 private:
  struct Hold {
    std::int32_t device;
    std::int32_t control;
    GameKey key;
  };
  template <typename Gone>
  void let_go(Gone gone, std::vector<std::uint8_t>& bytes);

  std::vector<Hold> holds_;
};

}  // namespace vortelan::realtime
