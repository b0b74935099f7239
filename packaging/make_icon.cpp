// Draws the program's icon into the files that each system takes it in:
//   make_icon SIZE FILE.png          at SIZE pixels a side, for the desktops
//   make_icon SIZE FILE.cpp          as a source file, for the program's window
//   make_icon FILE.svg               as a scalable picture, for the desktops
//   make_icon FILE.ico SIZE...       at each SIZE in one Windows icon, for the program's file
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/files/output.hpp"
#include "host/picture/png.hpp"
#include "icon.hpp"

namespace {

constexpr const char* usage =
    "usage: vortelan_make_icon SIZE FILE.png|FILE.cpp\n"
    "       vortelan_make_icon FILE.svg\n"
    "       vortelan_make_icon FILE.ico SIZE...\n"
    "SIZE is from 16 to 1024 (up to 256 in an .ico)\n";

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

void put_le(std::vector<unsigned char>& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A Windows icon file: a directory of the sizes, then each size as a PNG, which every Windows
// since Vista reads at any size.
bool icon_file(const std::vector<int>& sizes, std::vector<unsigned char>& bytes,
               std::string& error) {
  std::vector<std::vector<unsigned char>> images;
  for (int size : sizes) {
    images.emplace_back();
    if (!vortelan::picture::encode_png(vortelan::packaging::draw_icon(size), images.back(),
                                       error)) {
      return false;
    }
  }
  put_le(bytes, 0, 2);  // reserved
  put_le(bytes, 1, 2);  // an icon, not a cursor
  put_le(bytes, static_cast<std::uint32_t>(sizes.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const unsigned char side = static_cast<unsigned char>(sizes[i] == 256 ? 0 : sizes[i]);
    bytes.insert(bytes.end(), {side, side, 0, 0});  // width, height, no palette, reserved
    put_le(bytes, 1, 2);                            // colour planes
    put_le(bytes, 32, 2);                           // bits a pixel
    put_le(bytes, static_cast<std::uint32_t>(images[i].size()), 4);
    put_le(bytes, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) bytes.insert(bytes.end(), image.begin(), image.end());
  return true;
}

bool read_size(const char* text, int largest, int& size) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 16 || value > largest) return false;
  size = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string first = argv[1];
  std::string path, error;
  std::vector<unsigned char> bytes;
  if (first.ends_with(".svg") && argc == 2) {
    path = first;
    const std::string svg = vortelan::packaging::draw_icon_svg();
    bytes.assign(svg.begin(), svg.end());
  } else if (first.ends_with(".ico") && argc > 2) {
    path = first;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
      int size = 0;
      if (!read_size(argv[i], 256, size)) {
        std::fprintf(stderr, "vortelan_make_icon: not a size for an .ico: %s\n%s", argv[i], usage);
        return 2;
      }
      sizes.push_back(size);
    }
    if (!icon_file(sizes, bytes, error)) {
      std::fprintf(stderr, "vortelan_make_icon: cannot write %s: %s\n", path.c_str(),
                   error.c_str());
      return 1;
    }
  } else if (argc == 3) {
    int size = 0;
    if (!read_size(argv[1], 1024, size)) {
      std::fprintf(stderr, "vortelan_make_icon: not a size: %s\n%s", argv[1], usage);
      return 2;
    }
    path = argv[2];
    const vortelan::picture::Image icon = vortelan::packaging::draw_icon(size);
    if (path.ends_with(".cpp")) {
      bytes = icon_source(icon);
    } else if (!vortelan::picture::encode_png(icon, bytes, error)) {
      std::fprintf(stderr, "vortelan_make_icon: cannot write %s: %s\n", path.c_str(),
                   error.c_str());
      return 1;
    }
  } else {
    std::fputs(usage, stderr);
    return 2;
  }
  if (!vortelan::files::write_whole_file(path, bytes, error)) {
    std::fprintf(stderr, "vortelan_make_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
