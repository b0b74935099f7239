// The web app's icon under node: the program's icon (the same drawing as the desktops') at
// SIZE pixels a side, written as raw RGBA rows for the page's bundler to pack as a PNG, since
// the web build has no image library. A maskable icon is the same drawing on a square of its
// black, small enough that any shape a system cuts it to keeps all of it.
//   node vortelan_icon.js SIZE FILE.rgba [maskable]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "packaging/icon.hpp"

namespace {

// A system may cut a maskable icon to any shape that holds the circle of 80 % of its side
// around its middle; the drawing's tile is a little smaller than the square that circle holds.
constexpr double maskable_share = 0.7;

vortelan::picture::Image maskable(int size) {
  const int inner = static_cast<int>(std::lround(size * maskable_share));
  const vortelan::picture::Image icon = vortelan::packaging::draw_icon(inner);
  vortelan::picture::Image out{size, size, 4,
                               std::vector<std::uint8_t>(std::size_t{4} * size * size)};
  for (std::size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  const int offset = (size - inner) / 2;
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const std::uint8_t* from = icon.pixels.data() + (static_cast<std::size_t>(y) * inner + x) * 4;
      std::uint8_t* to =
          out.pixels.data() + (static_cast<std::size_t>(y + offset) * size + x + offset) * 4;
      // Over black: each colour as much as the drawing covers.
      for (int c = 0; c < 3; ++c) {
        to[c] = static_cast<std::uint8_t>(std::lround(from[c] * (from[3] / 255.0)));
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool is_maskable = argc == 4 && std::strcmp(argv[3], "maskable") == 0;
  if (argc != 3 && !is_maskable) {
    std::fprintf(stderr, "usage: vortelan_icon.js SIZE FILE.rgba [maskable]\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "vortelan_icon.js: SIZE is from 16 to 1024\n");
    return 2;
  }
  const vortelan::picture::Image icon =
      is_maskable ? maskable(size) : vortelan::packaging::draw_icon(size);
  std::FILE* file = std::fopen(argv[2], "wb");
  bool written = file != nullptr &&
                 std::fwrite(icon.pixels.data(), 1, icon.pixels.size(), file) == icon.pixels.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "vortelan_icon.js: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
