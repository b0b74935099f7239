#pragma once

namespace vortelan::realtime {

// What a key does in the window rather than in the game.
enum class HostAction { none, toggle_fullscreen, screenshot };

}  // namespace vortelan::realtime
