/*
 * Turns a screen of colour numbers into a PNG held in memory. encode_png packs the pixels four to
 * a byte, encode drives libpng over the rows, and append collects what libpng produces in a buffer
 * of fixed size. An error inside libpng jumps back into encode, which then gives false, and the
 * result is left empty.
 */
#include "host/headless/png_writer.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace vortelan::headless {

namespace {

constexpr int bits_per_pixel = 2;
constexpr int row_bytes = model::image_width * bits_per_pixel / 8;
// An image of 16,000 bytes of pixels cannot grow beyond this even stored uncompressed.
constexpr std::size_t png_capacity = 64 * 1024;

// Borrows the caller's memory. size stays at or below capacity, so the subtraction in append
// cannot wrap.
struct Buffer {
  unsigned char* data;
  std::size_t size;
  std::size_t capacity;
};

void append(png_structp png, png_bytep bytes, png_size_t count) {
  auto* buffer = static_cast<Buffer*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when the bytes fit.
  if (count > buffer->capacity - buffer->size) png_error(png, "PNG larger than expected");
  std::memcpy(buffer->data + buffer->size, bytes, count);
  buffer->size += count;
}

// Memory needs no flushing, but given a null function libpng would use its own, which takes the
// pointer for a stdio file.
void flush(png_structp) {}

// libpng reports errors by a long jump back into this function, so nothing here may need a
// destructor.
bool encode(png_bytep* rows, Buffer* buffer) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The jump target has to be set before the calls below, since an error in one of them lands here
  // and frees both structures.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, buffer, append, flush);
  png_set_IHDR(png, info, model::image_width, model::image_height, bits_per_pixel,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4];
  for (int i = 0; i < 4; ++i) {
    palette[i].red = model::mode5_colours[i].r;
    palette[i].green = model::mode5_colours[i].g;
    palette[i].blue = model::mode5_colours[i].b;
  }
  png_set_PLTE(png, info, palette, 4);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const model::ScreenImage& image, std::vector<unsigned char>& png) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(row_bytes) * model::image_height, 0);
  png_bytep rows[model::image_height];
  for (int y = 0; y < model::image_height; ++y) {
    unsigned char* row = pixels.data() + static_cast<std::size_t>(y) * row_bytes;
    for (int x = 0; x < model::image_width; ++x) {
      // The leftmost pixel takes the top two bits: colour 3 at x = 5 goes to byte 1, shifted by 4,
      // as 0x30. The bytes must start at zero because pixels are merged in with OR.
      row[x / 4] = static_cast<unsigned char>(
          row[x / 4] | ((image[y * model::image_width + x] & 3) << (6 - 2 * (x % 4))));
    }
    rows[y] = row;
  }
  // The full capacity is set aside first because append writes through a bare pointer, so the
  // vector must not be resized until encode is done.
  png.resize(png_capacity);
  Buffer buffer{png.data(), 0, png.size()};
  const bool encoded = encode(rows, &buffer);
  png.resize(encoded ? buffer.size : 0);
  return encoded;
}

}  // namespace vortelan::headless
