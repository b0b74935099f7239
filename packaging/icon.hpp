#pragma once

#include <string>

#include "host/picture/image.hpp"

namespace vortelan::packaging {

// The program's icon, SIZE pixels a side (16 to 1024), as RGBA: the figure with its cigarette
// at the mouth and a gauge half full, drawn by the game's own play-field code on a black tile
// with rounded corners. The desktops' icons and the web app's are all this one picture.
picture::Image draw_icon(int size);

// The same picture as an SVG document, for the desktops' scalable icon: what draw_icon paints
// at any size, drawn as strokes.
std::string draw_icon_svg();

}  // namespace vortelan::packaging
