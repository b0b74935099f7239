/*
 * Writes an image as a PNG file, makes folders and picks a screenshot name not yet in use.
 * write_png owns the file and the message string, while write_rows makes the libpng calls, whose
 * errors come back by a long jump. When writing fails, the incomplete file is removed and the
 * reason goes into error.
 */
#include "host/desktop/png_file.hpp"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace vortelan::desktop {

namespace {

// libpng does not allow its error handler to return, so this one saves the message in the caller's
// string and then jumps to the setjmp in write_rows.
void png_failed(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

// Given so that libpng does not fall back on its default handler, which prints warnings.
void png_warned(png_structp, png_const_charp) {}

// The libpng calls, apart from anything with a destructor, since a failure jumps out of them.
bool write_rows(std::FILE* file, const Image& image, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png_failed, png_warned);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A failure in any later libpng call lands here with a nonzero result. Neither pointer changes
  // between setjmp and such a failure, so both can still be freed.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    // Rows are packed without padding: with 3 channels and a width of 640, row 2 starts at byte
    // 3840.
    png_write_row(png, image.pixels.data() + std::size_t(image.channels) * image.width * y);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(const std::string& path, const Image& image, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string png_error;
  const bool written = write_rows(file, image, png_error);
  // fclose stands first so that the file is closed even after a failed write; it can also report
  // buffered data that did not get out.
  if (std::fclose(file) != 0 || !written) {
    error = "cannot write " + path + (png_error.empty() ? "" : ": " + png_error);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool make_folders(const std::string& path, std::string& error) {
  std::error_code failure;
  // A folder that already exists is not a failure.
  std::filesystem::create_directories(path, failure);
  if (failure) {
    error = "cannot make the folder " + path + ": " + failure.message();
    return false;
  }
  return true;
}

std::string new_screenshot_name(const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "vortelan-%Y%m%d-%H%M%S", &local);
  std::string name = stamp;
  // A second name within the same second gets "-2", then "-3". The result has neither folder nor
  // ".png".
  for (int n = 2;; ++n) {
    struct stat status;
    const std::string path = (folder.empty() ? "" : folder + "/") + name + ".png";
    if (stat(path.c_str(), &status) != 0) return name;
    name = std::string(stamp) + "-" + std::to_string(n);
  }
}

}  // namespace vortelan::desktop
