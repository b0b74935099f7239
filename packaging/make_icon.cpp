// make_icon SIZE FILE.png: the program's icon at SIZE pixels a side, for the desktops.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "icon.hpp"

// make_icon SIZE FILE.png
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE FILE.png\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "%s: SIZE is from 16 to 1024\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!vortelan::desktop::write_png(argv[2], vortelan::packaging::draw_icon(size), error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
