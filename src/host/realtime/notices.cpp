#include "host/realtime/notices.hpp"

#include "host/realtime/window.hpp"

namespace vortelan::realtime {

std::string title_for(bool standing, const std::string* notice) {
  if (standing) return std::string(window_title) + " (paused)";
  if (notice != nullptr) return std::string(window_title) + ": " + *notice;
  return window_title;
}

}  // namespace vortelan::realtime
