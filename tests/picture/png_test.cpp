/*
 * Encodes small made-up pictures with encode_png and checks the result from two sides: the header
 * bytes show which PNG format was chosen, and libpng's reader gives back the pixels to compare
 * with the source. Pictures that must be refused are checked for their error and an emptied
 * output.
 */
#include "host/picture/png.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include "host/picture/screen_pixels.hpp"

namespace vortelan::picture {
namespace {

// The PNG's pixels as RGBA, through libpng's own reader; empty if it cannot be read.
std::vector<std::uint8_t> decoded_rgba(const std::vector<unsigned char>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return {};
  // The format is set between the two calls because PNG_IMAGE_SIZE and the final read both depend
  // on it: four bytes a pixel, whatever the file holds.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  return pixels;
}

// The header's bit depth and colour type, right after the signature and IHDR's size and name.
std::pair<int, int> depth_and_type(const std::vector<unsigned char>& png) {
  // The signature takes 8 bytes, the chunk's size and name 8, width and height 8, so the depth is
  // at 24; at() throws if the file is shorter.
  return {png.at(24), png.at(25)};
}

// One channel gives the colour numbers 0 to 3 in turn; more give bytes that step by 7 and wrap at
// 256, so byte 37 is 259 - 256 = 3.
Image gradient(int width, int height, int channels) {
  Image image{width, height, channels, {}};
  for (int i = 0; i < width * height * channels; ++i) {
    image.pixels.push_back(static_cast<std::uint8_t>(channels == 1 ? i % 4 : i * 7));
  }
  return image;
}

TEST(Png, ColourNumbersAreTwoBitsAPixelInThePaletteOfModeFive) {
  const Image image = gradient(width, height, 1);
  std::vector<unsigned char> png;
  std::string error;
  ASSERT_TRUE(encode_png(image, png, error)) << error;
  EXPECT_EQ(depth_and_type(png), std::make_pair(2, PNG_COLOR_TYPE_PALETTE));
  const std::vector<std::uint8_t> rgba = decoded_rgba(png);
  ASSERT_EQ(rgba.size(), pixel_count * 4);
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const model::Rgb& c = model::mode5_colours[image.pixels[i]];
    ASSERT_EQ((std::array{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]}),
              (std::array<std::uint8_t, 4>{c.r, c.g, c.b, 0xFF}))
        << "pixel " << i;
  }
}

TEST(Png, RgbAndRgbaKeepEveryByteAndTheSamePictureGivesTheSameFile) {
  for (const int channels : {3, 4}) {
    // An odd width, so that no row is a whole number of words.
    const Image image = gradient(33, 5, channels);
    std::vector<unsigned char> png, again;
    std::string error;
    ASSERT_TRUE(encode_png(image, png, error)) << error;
    ASSERT_TRUE(encode_png(image, again, error)) << error;
    EXPECT_EQ(png, again);
    EXPECT_EQ(depth_and_type(png),
              std::make_pair(8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB));
    std::vector<std::uint8_t> expected;
    for (std::size_t i = 0; i < image.pixels.size(); i += channels) {
      expected.insert(expected.end(), image.pixels.begin() + i, image.pixels.begin() + i + 3);
      // A picture without alpha must read back as opaque.
      expected.push_back(channels == 4 ? image.pixels[i + 3] : 0xFF);
    }
    EXPECT_EQ(decoded_rgba(png), expected) << channels << " channels";
  }
}

TEST(Png, APictureThatIsNotWholeRowsIsRefused) {
  Image short_rows = gradient(10, 10, 3);
  short_rows.pixels.pop_back();
  // In turn: 299 bytes where 300 are needed, a channel count that is not accepted though the size
  // fits, and an empty picture whose zero bytes do match its size.
  const Image cases[] = {short_rows, gradient(10, 10, 2), Image{0, 0, 3, {}}};
  for (const Image& image : cases) {
    // Filled beforehand, so that the check for empty shows that a refusal clears old contents.
    std::vector<unsigned char> png = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(encode_png(image, png, error));
    EXPECT_EQ(error, "not a picture of whole rows");
    EXPECT_TRUE(png.empty());
  }
}

}  // namespace
}  // namespace vortelan::picture
