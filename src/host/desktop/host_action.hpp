#pragma once

namespace vortelan::desktop {

// What a key does in the window rather than in the game.
enum class HostAction { none, toggle_fullscreen, screenshot };

}  // namespace vortelan::desktop
