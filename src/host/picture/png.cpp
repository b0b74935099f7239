/*
 * Turns an image in memory into the bytes of a PNG. encode_png checks the image's measures, packs
 * colour numbers if it has them, and gives write_rows plain pointers to the rows; libpng then
 * hands its output to append piece by piece. A failure inside libpng leaves its message in the
 * caller's string and jumps back into write_rows, which frees libpng's structures, and encode_png
 * drops the bytes written so far.
 */
#include "host/picture/png.hpp"

#include <png.h>

#include <csetjmp>

#include "host/model/model_pc.hpp"

namespace vortelan::picture {

namespace {

constexpr int indexed_bits = 2;

// libpng requires that its error handler never returns. The message is copied before the jump,
// which lands at the setjmp in write_rows.
void png_failed(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void png_warned(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// An empty function, not a null pointer: for null, libpng would use its own flush, which treats
// the io pointer as a FILE.
void no_flush(png_structp) {}

// Colour numbers packed four to a byte, the leftmost pixel in the high bits.
std::vector<unsigned char> packed_rows(const Image& image) {
  // Rounded up to whole bytes, as each PNG row starts on a new byte: 5 pixels are 10 bits and take
  // 2 bytes.
  const std::size_t row_bytes = (static_cast<std::size_t>(image.width) * indexed_bits + 7) / 8;
  std::vector<unsigned char> rows(row_bytes * static_cast<std::size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = rows.data() + row_bytes * static_cast<std::size_t>(y);
    const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(image.width) * y;
    for (int x = 0; x < image.width; ++x) {
      // The shifts run 6, 4, 2, 0: colours 3, 0, 1, 2 become 0xC0 | 0x00 | 0x04 | 0x02 = 0xC6.
      row[x / 4] = static_cast<unsigned char>(row[x / 4] | ((in[x] & 3) << (6 - 2 * (x % 4))));
    }
  }
  return rows;
}

// The libpng calls, apart from anything with a destructor, since a failure jumps out of them.
bool write_rows(std::vector<unsigned char>* bytes, const Image& image, const unsigned char* rows,
                std::size_t row_bytes, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png_failed, png_warned);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called and non-zero when png_failed jumps here, so every later
  // libpng failure is cleaned up in this one branch. It has to come before the first call that
  // writes.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, bytes, append, no_flush);
  const bool indexed = image.channels == 1;
  const int colour_type = indexed               ? PNG_COLOR_TYPE_PALETTE
                          : image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA
                                                : PNG_COLOR_TYPE_RGB;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), indexed ? indexed_bits : 8, colour_type,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_color palette[4];
    for (int i = 0; i < 4; ++i) {
      palette[i] = {model::mode5_colours[i].r, model::mode5_colours[i].g,
                    model::mode5_colours[i].b};
    }
    png_set_PLTE(png, info, palette, 4);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, rows + row_bytes * static_cast<std::size_t>(y));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const Image& image, std::vector<unsigned char>& bytes, std::string& error) {
  bytes.clear();
  error.clear();
  if (image.width <= 0 || image.height <= 0 ||
      (image.channels != 1 && image.channels != 3 && image.channels != 4) ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height *
                                 static_cast<std::size_t>(image.channels)) {
    error = "not a picture of whole rows";
    return false;
  }
  std::vector<unsigned char> packed;
  const unsigned char* rows = image.pixels.data();
  std::size_t row_bytes = static_cast<std::size_t>(image.width) * image.channels;
  if (image.channels == 1) {
    packed = packed_rows(image);
    rows = packed.data();
    row_bytes = packed.size() / static_cast<std::size_t>(image.height);
  }
  if (!write_rows(&bytes, image, rows, row_bytes, error)) {
    // A null info structure makes write_rows fail without a message, so the reason is filled in
    // here.
    if (error.empty()) error = "out of memory";
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace vortelan::picture
