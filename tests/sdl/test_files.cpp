/*
 * Turns a saved PNG back into video memory, so that its texts can be read with the font:
 * read_png_rgb decodes the file to RGB, and memory_of packs those pixels four to a byte. Failure
 * is carried in the values, an empty image and then all-zero memory.
 */
#include "test_files.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "host/model/model_pc.hpp"
#include "machine/graphics.hpp"

namespace vortelan::testing {

namespace {

// The libpng calls alone, since a failure jumps out of them.
bool read_rows(std::FILE* file, picture::Image& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports later errors by a longjmp back to here, which skips destructors; so this
  // function owns no C++ objects, and the pixels belong to the caller's image.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.channels = 3;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
  for (int y = 0; y < image.height; ++y) {
    png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width * 3, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

picture::Image read_png_rgb(const std::string& path) {
  picture::Image image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return image;
  // Rows read before the error are dropped too.
  if (!read_rows(file, image)) image = {};
  std::fclose(file);
  return image;
}

std::array<std::uint8_t, 0x4000> memory_of(const picture::Image& image) {
  std::array<std::uint8_t, 0x4000> memory{};
  if (image.width != screen_width || image.height != screen_height) return memory;
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const std::uint8_t* p = image.pixels.data() + (y * screen_width + x) * 3;
      int colour = 0;
      for (int c = 0; c < 4; ++c) {
        const model::Rgb& rgb = model::mode5_colours[c];
        // A pixel matching none of the four colours stays 0.
        if (p[0] == rgb.r && p[1] == rgb.g && p[2] == rgb.b) colour = c;
      }
      // For x = 5, y = 3 and colour 2 this is the second byte of the second odd row, with 2 << 4 =
      // 0x20.
      memory[(y & 1) * odd_rows_offset + (y >> 1) * bytes_per_row + x / 4] |=
          static_cast<std::uint8_t>(colour << (6 - 2 * (x % 4)));
    }
  }
  return memory;
}

}  // namespace vortelan::testing
