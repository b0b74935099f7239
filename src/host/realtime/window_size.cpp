/*
 * Picks the window's size at the start of a run and, at its end, the settings to store. A scale
 * other than 0 wins over a remembered size, which wins over a scale chosen from the screen. A
 * resize is therefore stored with scale 0, or the next start would pass over the remembered size.
 */
#include "host/realtime/window_size.hpp"

#include <algorithm>

namespace vortelan::realtime {

WindowSize start_window_size(const Settings& settings, Aspect aspect,
                             std::optional<WindowSize> usable, std::ostream& warnings) {
  const int least_width = picture_width(1), least_height = picture_height(1, aspect);
  if (settings.scale != 0) {
    int scale = settings.scale;
    if (usable) {
      const int fitting = largest_fitting_scale(usable->width, usable->height, aspect);
      // Only lowers: 4 asked for where 6 fits stays 4, but where 3 fits it becomes 3, with the
      // warning.
      if (fitting < scale) {
        warnings << "vortelan: a scale of " << scale << " does not fit the screen ("
                 << usable->width << "x" << usable->height << " usable); the window is at scale "
                 << fitting << "\n";
        scale = fitting;
      }
    }
    return {picture_width(scale), picture_height(scale, aspect)};
  }
  if (settings.window_width != 0) {
    WindowSize size{std::max(settings.window_width, least_width),
                    std::max(settings.window_height, least_height)};
    if (usable) {
      // The upper bound is raised to the least width because std::clamp needs its bounds in order;
      // on a narrower screen the least width wins.
      size.width = std::clamp(size.width, least_width, std::max(least_width, usable->width));
      size.height = std::clamp(size.height, least_height, std::max(least_height, usable->height));
    }
    return size;
  }
  const int scale = usable ? comfortable_scale(usable->width, usable->height, aspect) : 2;
  return {picture_width(scale), picture_height(scale, aspect)};
}

Settings settings_to_keep(const Settings& stored, const Settings& run, bool fullscreen_at_end,
                          std::optional<WindowSize> resized_to) {
  Settings keep = stored;
  // Compared with the run's settings, not the stored ones, so full screen asked for on the command
  // line and left alone is not stored.
  if (fullscreen_at_end != run.fullscreen) keep.fullscreen = fullscreen_at_end;
  if (resized_to) {
    keep.scale = 0;
    keep.window_width = std::max(resized_to->width, min_window_width);
    keep.window_height = std::max(resized_to->height, min_window_height);
  }
  return keep;
}

}  // namespace vortelan::realtime
