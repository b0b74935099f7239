// Draws the program's icon from the game's own play screen: the core draws the figure with its
// cigarette at the mouth and a gauge half full, and each of the set pixels becomes a round dab
// of the icon's brush, so the thin lines of 320x200 stay bold at any icon size.
#include "icon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "draw/play_field.hpp"
#include "game/game_state.hpp"
#include "host/model/model_pc.hpp"
#include "host/model/virtual_pc.hpp"
#include "machine/frame.hpp"
#include "machine/graphics.hpp"

namespace {

using vortelan::model::mode5_colours;
using vortelan::model::Rgb;

struct Dab {
  double x, y;  // on the screen, with rows 1.2 pixels tall as on the monitors of the time
  Rgb colour;
};

constexpr double pixel_aspect = 1.2;

std::vector<Dab> draw_play_screen_dabs() {
  using namespace vortelan;
  model::PlainVirtualPc pc;
  start_up(pc);
  set_graphics_mode(graphics_mode);
  // The play screen without its score lines.
  game_state.alive = 1;
  clear_screen();
  draw_figure();
  draw_arm(Rest);
  reset_gauge();
  set_arm_pose(AtMouth);
  game_state.gauge = 60;
  draw_gauge_fill();

  // The gauge is the part of the picture left of the figure; its outline is its outermost
  // pixels. The icon shows it in the palette's cyan and magenta, the figure in white.
  int gauge_left = screen_width, gauge_right = 0, gauge_top = screen_height, gauge_bottom = 0;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width / 3; ++x) {
      if (pixel_in(pc.screen(), x, y) == 0) continue;
      gauge_left = std::min(gauge_left, x);
      gauge_right = std::max(gauge_right, x);
      gauge_top = std::min(gauge_top, y);
      gauge_bottom = std::max(gauge_bottom, y);
    }
  }
  std::vector<Dab> dabs;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const int colour = pixel_in(pc.screen(), x, y);
      if (colour == 0) continue;
      Rgb rgb = mode5_colours[colour];
      if (x < screen_width / 3) {
        const bool outline =
            x == gauge_left || x == gauge_right || y == gauge_top || y == gauge_bottom;
        rgb = mode5_colours[outline ? 1 : 2];
      }
      dabs.push_back({x + 0.5, (y + 0.5) * pixel_aspect, rgb});
    }
  }
  return dabs;
}

// Where the dabs go on a square of SIDE units: the picture centred in the middle 78 %, each dab
// a disc of the brush's radius, on a black tile with rounded corners.
struct Layout {
  double scale, offset_x, offset_y, brush, margin, corner;
};

Layout layout_for(const std::vector<Dab>& dabs, double side) {
  double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  for (const Dab& d : dabs) {
    left = std::min(left, d.x);
    right = std::max(right, d.x);
    top = std::min(top, d.y);
    bottom = std::max(bottom, d.y);
  }
  Layout layout{};
  layout.brush = std::max(1.0, 0.025 * side);
  const double room = side * 0.78 - 2 * layout.brush;
  layout.scale = room / std::max(right - left, bottom - top);
  layout.offset_x = (side - (right - left) * layout.scale) / 2 - left * layout.scale;
  layout.offset_y = (side - (bottom - top) * layout.scale) / 2 - top * layout.scale;
  layout.margin = side / 32.0;
  layout.corner = side * 0.18;
  return layout;
}

vortelan::picture::Image paint(const std::vector<Dab>& dabs, int size) {
  constexpr int samples = 4;  // a side, for smooth edges
  const int fine = size * samples;
  const Layout layout = layout_for(dabs, fine);
  const double brush = layout.brush, scale = layout.scale;
  const double offset_x = layout.offset_x, offset_y = layout.offset_y;

  // The background: a black tile with rounded corners.
  std::vector<int> owner(static_cast<std::size_t>(fine) * fine, -1);
  std::vector<bool> tile(static_cast<std::size_t>(fine) * fine, false);
  const double margin = layout.margin, corner = layout.corner;
  for (int y = 0; y < fine; ++y) {
    for (int x = 0; x < fine; ++x) {
      const double cx = std::clamp(x + 0.5, margin + corner, fine - margin - corner);
      const double cy = std::clamp(y + 0.5, margin + corner, fine - margin - corner);
      tile[static_cast<std::size_t>(y) * fine + x] =
          std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= corner;
    }
  }
  for (std::size_t i = 0; i < dabs.size(); ++i) {
    const double cx = offset_x + dabs[i].x * scale, cy = offset_y + dabs[i].y * scale;
    const int x0 = std::max(0, static_cast<int>(cx - brush)),
              x1 = std::min(fine - 1, static_cast<int>(cx + brush));
    const int y0 = std::max(0, static_cast<int>(cy - brush)),
              y1 = std::min(fine - 1, static_cast<int>(cy + brush));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= brush) {
          owner[static_cast<std::size_t>(y) * fine + x] = static_cast<int>(i);
        }
      }
    }
  }

  vortelan::picture::Image image{size, size, 4,
                                 std::vector<std::uint8_t>(std::size_t{4} * size * size)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const std::size_t at =
              static_cast<std::size_t>(y * samples + sy) * fine + x * samples + sx;
          if (!tile[at]) continue;
          a += 1;
          if (owner[at] >= 0) {
            const Rgb& c = dabs[static_cast<std::size_t>(owner[at])].colour;
            r += c.r;
            g += c.g;
            b += c.b;
          }
        }
      }
      std::uint8_t* out = image.pixels.data() + (static_cast<std::size_t>(y) * size + x) * 4;
      // Colours over black, so a covered sample's share of the colour is its own.
      const double n = samples * samples;
      out[0] = a > 0 ? static_cast<std::uint8_t>(std::lround(r / a)) : 0;
      out[1] = a > 0 ? static_cast<std::uint8_t>(std::lround(g / a)) : 0;
      out[2] = a > 0 ? static_cast<std::uint8_t>(std::lround(b / a)) : 0;
      out[3] = static_cast<std::uint8_t>(std::lround(255 * a / n));
    }
  }
  return image;
}

// A number for the SVG document, to a hundredth of a unit.
std::string svg_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.back() == '0') number.pop_back();
  if (number.back() == '.') number.pop_back();
  return number == "-0" ? "0" : number;
}

bool same_colour(const Rgb& a, const Rgb& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::string svg_colour(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

// The same dabs as strokes: a row's neighbouring dabs of one colour are one stroke with round
// ends, which covers what their discs cover. Strokes keep the dabs' order, so that a later dab
// still covers an earlier one where they meet, as in the painted sizes.
std::string svg_document(const std::vector<Dab>& dabs) {
  constexpr double side = 256;
  const Layout layout = layout_for(dabs, side);
  const double tile = side - 2 * layout.margin;
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
      "viewBox=\"0 0 256 256\">\n"
      "<clipPath id=\"tile\"><rect x=\"" +
      svg_number(layout.margin) + "\" y=\"" + svg_number(layout.margin) + "\" width=\"" +
      svg_number(tile) + "\" height=\"" + svg_number(tile) + "\" rx=\"" +
      svg_number(layout.corner) +
      "\"/></clipPath>\n"
      "<rect x=\"" +
      svg_number(layout.margin) + "\" y=\"" + svg_number(layout.margin) + "\" width=\"" +
      svg_number(tile) + "\" height=\"" + svg_number(tile) + "\" rx=\"" +
      svg_number(layout.corner) +
      "\" fill=\"#000000\"/>\n"
      "<g clip-path=\"url(#tile)\" fill=\"none\" stroke-linecap=\"round\" stroke-width=\"" +
      svg_number(2 * layout.brush) + "\">\n";
  std::string path, colour;
  auto end_path = [&] {
    if (!path.empty()) svg += "<path stroke=\"" + colour + "\" d=\"" + path + "\"/>\n";
    path.clear();
  };
  for (std::size_t first = 0; first < dabs.size();) {
    std::size_t last = first;
    while (last + 1 < dabs.size() && dabs[last + 1].y == dabs[first].y &&
           dabs[last + 1].x == dabs[last].x + 1 &&
           same_colour(dabs[last + 1].colour, dabs[first].colour)) {
      ++last;
    }
    const std::string run_colour = svg_colour(dabs[first].colour);
    if (run_colour != colour) {
      end_path();
      colour = run_colour;
    }
    path += "M" + svg_number(layout.offset_x + dabs[first].x * layout.scale) + " " +
            svg_number(layout.offset_y + dabs[first].y * layout.scale) + "h" +
            svg_number((dabs[last].x - dabs[first].x) * layout.scale);
    first = last + 1;
  }
  end_path();
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace

namespace vortelan::packaging {

picture::Image draw_icon(int size) {
  return paint(draw_play_screen_dabs(), size);
}

std::string draw_icon_svg() {
  return svg_document(draw_play_screen_dabs());
}

}  // namespace vortelan::packaging
