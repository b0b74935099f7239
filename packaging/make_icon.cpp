// make_icon SIZE FILE.png: the program's icon at SIZE pixels a side, for the desktops; or
// make_icon SIZE FILE.cpp: the same picture as a source file, for the program's window.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/files/output.hpp"
#include "host/picture/png.hpp"
#include "icon.hpp"

namespace {

// The icon as a C++ source for the window's icon.
std::vector<unsigned char> icon_source(const vortelan::picture::Image& image) {
  std::string text =
      "// Drawn by vortelan_make_icon at build time.\n"
      "#include \"host/realtime/window_icon.hpp\"\n\n"
      "static_assert(vortelan::realtime::window_icon_size == " +
      std::to_string(image.width) +
      ");\n"
      "const std::uint8_t vortelan::realtime::window_icon_rgba[] = {";
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    if (i % 16 == 0) text += '\n';
    text += std::to_string(image.pixels[i]) + ',';
  }
  text += "\n};\n";
  return {text.begin(), text.end()};
}

}  // namespace

// make_icon SIZE FILE.png, or make_icon SIZE FILE.cpp for the window's icon in the program
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SIZE FILE.png|FILE.cpp\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "%s: SIZE is from 16 to 1024\n", argv[0]);
    return 2;
  }
  std::string error;
  const std::string path = argv[2];
  const vortelan::picture::Image icon = vortelan::packaging::draw_icon(size);
  std::vector<unsigned char> bytes;
  if (path.ends_with(".cpp")) {
    bytes = icon_source(icon);
  } else if (!vortelan::picture::encode_png(icon, bytes, error)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), error.c_str());
    return 1;
  }
  if (!vortelan::files::write_whole_file(path, bytes, error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
