#include "host/web/page_keys.hpp"

namespace vortelan::web {

using realtime::GameKey;

const char* key_event_code(GameKey key) {
  switch (key) {
    case GameKey::space:
      return "Space";
    case GameKey::escape:
      return "Escape";
    case GameKey::one:
      return "Digit1";
    case GameKey::two:
      return "Digit2";
  }
  return "";
}

std::optional<GameKey> standard_pad_key(int button) {
  switch (button) {
    case 0:  // bottom face button
    case 7:  // right trigger
      return GameKey::space;
    case 2:   // left face button
    case 14:  // d-pad left
      return GameKey::one;
    case 3:   // top face button
    case 15:  // d-pad right
      return GameKey::two;
    case 1:  // right face button
    case 8:  // Back / Select
      return GameKey::escape;
    default:
      return std::nullopt;
  }
}

}  // namespace vortelan::web
