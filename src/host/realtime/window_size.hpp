#pragma once

#include <optional>
#include <ostream>

#include "host/realtime/screen_layout.hpp"
#include "host/realtime/settings.hpp"

namespace vortelan::realtime {

// A window's inner size, where the picture goes, in screen pixels.
struct WindowSize {
  int width = 0;
  int height = 0;

  bool operator==(const WindowSize&) const = default;
};

// The window's size for the run: the scale asked for, lowered to the largest that fits the
// usable area (with a line on warnings saying so); else the size the player left it at,
// within the usable area; else the largest scale that fits comfortably. Without a known
// usable area, scale 2 stands in for a comfortable one.
WindowSize start_window_size(const Settings& settings, Aspect aspect,
                             std::optional<WindowSize> usable, std::ostream& warnings);

// The settings to store at the end of a run: the stored ones with what the player changed in
// the window while playing; what the command line gave holds for its run only. resized_to is
// the window's size out of full screen, when the player changed it.
Settings settings_to_keep(const Settings& stored, const Settings& run, bool fullscreen_at_end,
                          std::optional<WindowSize> resized_to);

}  // namespace vortelan::realtime
