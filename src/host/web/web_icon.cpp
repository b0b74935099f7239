// The web app's icon under node: the program's icon (the same drawing as the desktops') at
// SIZE pixels a side, written as raw RGBA rows for the page's bundler to pack as a PNG, since
// the web build has no image library.
//   node vortelan_icon.js SIZE FILE.rgba
#include <cstdio>
#include <cstdlib>

#include "packaging/icon.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vortelan_icon.js SIZE FILE.rgba\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "vortelan_icon.js: SIZE is from 16 to 1024\n");
    return 2;
  }
  const vortelan::picture::Image icon = vortelan::packaging::draw_icon(size);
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
