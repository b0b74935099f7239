#pragma once

#include <string>

#include "host/overlay/notices.hpp"

namespace vortelan::realtime {

// The notices and the pause's word over the picture are every host's (overlay); a window adds
// its title.
using overlay::Notice;
using overlay::Notices;

// The window's title: the program's name, with the game standing or the notice's title.
std::string title_for(bool standing, const Notice* notice);

}  // namespace vortelan::realtime
