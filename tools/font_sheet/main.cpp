// font_sheet OUTPUT.png: draws the game's 256 glyphs as a 16x16 grid, each enlarged with its
// pixels as squares on the grid of its 8x8 cell and labelled with its hex code, followed by
// sample lines drawn at a smaller scale so that spacing, baselines and joins can be judged.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "draw/code_page_852.hpp"
#include "draw/glyph_table.hpp"
#include "host/files/output.hpp"
#include "host/picture/png.hpp"

namespace {

using vortelan::glyph_rows;
using vortelan::glyph_table;
using namespace vortelan::cp852_literals;

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb paper{255, 255, 255};
constexpr Rgb cell_paper{226, 230, 236};
constexpr Rgb grid_line{200, 206, 214};
constexpr Rgb ink{16, 16, 24};
constexpr Rgb label_ink{40, 70, 150};
constexpr Rgb sample_paper{236, 240, 226};

constexpr int glyph_scale = 7;  // screen pixels per font pixel in the grid
constexpr int label_scale = 2;
constexpr int sample_scale = 3;
constexpr int margin = 16;
constexpr int cell_width = 8 * glyph_scale + 1 + 14;
constexpr int label_height = 8 * label_scale;
constexpr int cell_height = label_height + 4 + 8 * glyph_scale + 1 + 12;

// Sample lines: texts as the game would write them (converted to code page 852 while compiling)
// with a gap between lines, then box drawing, shades, blocks and symbols in lines that touch, so
// that the pieces must join.
struct Sample {
  const char* bytes;
  bool touches_the_line_above;
};
const Sample samples[] = {{"TOČKE: 0123456789  ŽIVLJENJA: 3  NIVO: 12"_cp852, false},
                          {"Škoda, čas je potekel! Začni znova? (D/N)"_cp852, false},
                          {"ŠČŽ šč ž  ĎŤŇĚŘ ďťňěř  Ľľ Ĺĺ  ŁłŃńŚśŹźŻż"_cp852, false},
                          {"ÁÄÉËÍÓÖŐÚÜŰÝ áäéëíóöőúüűý ÂÎÔâîô Ăă Ůů"_cp852, false},
                          {"ĄąĘę ÇçŞşŢţ Đđ ß  ×÷¬«»¤§°´˝ˇ˘¨˙¸˛"_cp852, false},
                          {"Hamburgefonstiv jumpy quiz gh  Il1| O0 rn m"_cp852, false},
                          {"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"_cp852, false},
                          {"┌──┬──┐ ╔══╦══╗ ░░░▒▒▒▓▓▓███ ▀▀▄▄ ■"_cp852, false},
                          {"│  │  │ ║  ║  ║ ░░░▒▒▒▓▓▓███ ▄▄▀▀"_cp852, true},
                          {"├──┼──┤ ╠══╬══╣ ░░░▒▒▒▓▓▓███"_cp852, true},
                          {"└──┴──┘ ╚══╩══╝"_cp852, true},
                          {"☺☻♥♦♣♠•◘○◙♂♀♪♫☼⌂ ►◄↕‼¶§▬↨↑↓→←∟↔▲▼"_cp852, false}};

class Image {
 public:
  Image(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height) * 3) {}

  // As RGB rows for the encoder.
  vortelan::picture::Image picture() const { return {width_, height_, 3, pixels_}; }

  void fill(int x, int y, int w, int h, Rgb colour) {
    for (int py = y; py < y + h; ++py) {
      for (int px = x; px < x + w; ++px) {
        std::uint8_t* p = &pixels_[static_cast<std::size_t>(py * width_ + px) * 3];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
      }
    }
  }

  // Glyph `code` with its top left corner at (x, y), each font pixel a scale x scale square.
  void glyph(int x, int y, std::uint8_t code, int scale, Rgb colour) {
    for (int r = 0; r < glyph_rows; ++r) {
      const std::uint8_t bits = glyph_table[code * glyph_rows + r];
      for (int c = 0; c < 8; ++c) {
        if (bits & (0x80 >> c)) fill(x + c * scale, y + r * scale, scale, scale, colour);
      }
    }
  }

  // NUL-terminated code page 852 text, eight font pixels per character.
  void text(int x, int y, const char* bytes, int scale, Rgb colour) {
    for (; *bytes != '\0'; ++bytes, x += 8 * scale) {
      glyph(x, y, static_cast<std::uint8_t>(*bytes), scale, colour);
    }
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

int longest_sample() {
  int longest = 0;
  for (const Sample& sample : samples) {
    const int length = static_cast<int>(std::strlen(sample.bytes));
    if (length > longest) longest = length;
  }
  return longest;
}

constexpr int sample_gap = 3 * sample_scale;

int samples_height() {
  int height = 0;
  for (const Sample& sample : samples) {
    height += 8 * sample_scale + (sample.touches_the_line_above ? 0 : sample_gap);
  }
  return height;
}

Image draw_sheet() {
  const int grid_width = 16 * cell_width;
  const int samples_top = margin + 16 * cell_height + margin;
  const int samples_width = longest_sample() * 8 * sample_scale;
  const int width = 2 * margin + (grid_width > samples_width ? grid_width : samples_width);
  const int height = samples_top + samples_height() + margin;
  Image image(width, height);
  image.fill(0, 0, width, height, paper);

  static constexpr char hex[] = "0123456789ABCDEF";
  for (int code = 0; code < 256; ++code) {
    const int x = margin + (code % 16) * cell_width;
    const int y = margin + (code / 16) * cell_height;
    const char label[3] = {hex[code >> 4], hex[code & 15], '\0'};
    image.text(x + 2, y, label, label_scale, label_ink);

    // The 8x8 cell with a line between font pixels, then the glyph's pixels as squares inside.
    const int box_x = x + 2;
    const int box_y = y + label_height + 4;
    image.fill(box_x, box_y, 8 * glyph_scale + 1, 8 * glyph_scale + 1, grid_line);
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool drawn = glyph_table[code * glyph_rows + r] & (0x80 >> c);
        image.fill(box_x + 1 + c * glyph_scale, box_y + 1 + r * glyph_scale, glyph_scale - 1,
                   glyph_scale - 1, drawn ? ink : cell_paper);
      }
    }
  }

  image.fill(margin - 8, samples_top - 8, samples_width + 16, samples_height() + 16 - sample_gap,
             sample_paper);
  int y = samples_top - sample_gap;
  for (const Sample& sample : samples) {
    if (!sample.touches_the_line_above) y += sample_gap;
    image.text(margin, y, sample.bytes, sample_scale, ink);
    y += 8 * sample_scale;
  }
  return image;
}

void usage(std::FILE* to) {
  std::fputs(
      "usage: font_sheet OUTPUT.png\n"
      "Draws the game's 256 glyphs as a 16x16 sheet, each labelled with its hex code, and\n"
      "sample lines of text below, into the PNG file OUTPUT.png.\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    usage(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      std::fprintf(stderr, "font_sheet: cannot write the help: %s\n", std::strerror(errno));
      return 1;
    }
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
    usage(stderr);
    return 2;
  }
  // The sheet appears whole or not at all, and never replaces what is not a file of its own.
  vortelan::files::end_on_signals();
  vortelan::files::Output output(argv[1]);
  if (!output.check() || !output.open()) {
    std::fprintf(stderr, "font_sheet: %s\n", output.error().c_str());
    return 1;
  }
  std::vector<unsigned char> png;
  std::string error;
  if (!vortelan::picture::encode_png(draw_sheet().picture(), png, error)) {
    std::fprintf(stderr, "font_sheet: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!output.write(png)) {
    std::fprintf(stderr, "font_sheet: %s\n", output.error().c_str());
    return 1;
  }
  if (!output.commit()) {
    std::fprintf(stderr, "font_sheet: %s\n", output.error().c_str());
    return 1;
  }
  return 0;
}
