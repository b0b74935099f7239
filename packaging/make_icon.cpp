// make_icon SIZE FILE.png: the program's icon at SIZE pixels a side, for the desktops; or
// make_icon SIZE FILE.cpp: the same picture as a source file, for the program's window.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/desktop/png_file.hpp"
#include "icon.hpp"

namespace {

// The icon as a C++ source for the window's icon, written whole or not at all.
bool write_source(const std::string& path, const vortelan::desktop::Image& image,
                  std::string& error) {
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write " + part;
    return false;
  }
  std::fprintf(file,
               "// Drawn by vortelan_make_icon at build time.\n"
               "#include \"host/desktop/window_icon.hpp\"\n\n"
               "static_assert(vortelan::desktop::window_icon_size == %d);\n"
               "const std::uint8_t vortelan::desktop::window_icon_rgba[] = {",
               image.width);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    std::fprintf(file, "%s%u,", i % 16 == 0 ? "\n" : "", image.pixels[i]);
  }
  std::fputs("\n};\n", file);
  if (std::fclose(file) != 0 || std::rename(part.c_str(), path.c_str()) != 0) {
    std::remove(part.c_str());
    error = "cannot write " + path;
    return false;
  }
  return true;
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
  const vortelan::desktop::Image icon = vortelan::packaging::draw_icon(size);
  const bool written = path.ends_with(".cpp") ? write_source(path, icon, error)
                                              : vortelan::desktop::write_png(path, icon, error);
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
