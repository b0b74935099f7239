/*
 * Builds the window's title: the pause wins over a notice, and a null or untitled notice leaves
 * the plain name.
 */
#include "host/realtime/notices.hpp"

#include "host/realtime/window.hpp"

namespace vortelan::realtime {

std::string title_for(bool standing, const Notice* notice) {
  if (standing) return std::string(window_title) + " (paused)";
  if (notice != nullptr && !notice->title.empty()) {
    return std::string(window_title) + ": " + notice->title;
  }
  return window_title;
}

}  // namespace vortelan::realtime
