// The screenshot files: a PNG that the system's imaging component reads back as the screen in
// the colours of mode 5, written whole or not at all, under a name no file has yet.
#include "host/windows/png_file.hpp"

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/model/model_pc.hpp"
#include "host/realtime/screenshot_name.hpp"
#include "host/windows/files.hpp"
#include "host/windows/folders.hpp"
#include "machine/graphics.hpp"
#include "support/files.hpp"

namespace vortelan::windows {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

// The PNG's pixels as the imaging component decodes them, in RGB, row by row.
std::vector<std::uint8_t> decode(const fs::path& path, UINT& width, UINT& height) {
  // An empty result means that some step failed. The pointers start as null so that the clean-up
  // below can tell which objects were made.
  std::vector<std::uint8_t> rgb;
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  // Each step needs the object from the one before, and the chain stops at the first failure. COM
  // must already be running on this thread, which the PngFile fixture sees to. The converter
  // brings whatever pixel format the file has to three bytes a pixel.
  if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
      SUCCEEDED(factory->CreateDecoderFromFilename(path.wstring().c_str(), nullptr, GENERIC_READ,
                                                   WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) &&
      SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppRGB, WICBitmapDitherTypeNone,
                                      nullptr, 0, WICBitmapPaletteTypeCustom))) {
    rgb.resize(std::size_t{width} * height * 3);
    if (FAILED(
            converter->CopyPixels(nullptr, width * 3, static_cast<UINT>(rgb.size()), rgb.data()))) {
      rgb.clear();
    }
  }
  // Released in the reverse of the order they were made, on success and failure alike.
  for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, factory}) {
    if (object != nullptr) object->Release();
  }
  return rgb;
}

class PngFile : public ::testing::Test {
 protected:
  // COM is set up per thread, and a successful call has to be matched by the CoUninitialize in
  // TearDown.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  }
  void TearDown() override { CoUninitialize(); }
  // The test framework builds a new fixture for each test, so the counts of folder entries below
  // start from an empty folder.
  const TempDir folder{"png"};
};

TEST_F(PngFile, ReadsBackAsTheScreenInTheColoursOfMode5) {
  // Every colour in every position of a byte, and rows of both banks.
  std::array<std::uint8_t, 0x4000> memory{};
  // 37 is odd, so its multiples run through all 256 byte values, and i / 80 shifts the pattern by
  // one with each row of 80 bytes. Byte 80, for example, is 2960 + 1, which is 145 in eight bits.
  for (std::size_t i = 0; i < memory.size(); ++i)
    memory[i] = static_cast<std::uint8_t>(i * 37 + i / 80);
  const fs::path path = folder.path() / "screen.png";
  std::string error;
  ASSERT_TRUE(write_png(path.wstring(), {memory.data(), true}, error)) << error;

  UINT width = 0, height = 0;
  const std::vector<std::uint8_t> rgb = decode(path, width, height);
  ASSERT_EQ(width, 320u);
  ASSERT_EQ(height, 200u);
  // Has to stop the test on failure, since the loop below indexes rgb without a check.
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  // Wrong pixels are counted, so a bad picture gives one failure rather than up to 64,000.
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const model::Rgb& want = model::mode5_colours[pixel_in(memory.data(), x, y)];
      // Rows follow one another without padding: the pixel at x 5, y 2 starts at byte (640 + 5) *
      // 3 = 1935.
      const std::uint8_t* got = &rgb[static_cast<std::size_t>((y * 320 + x) * 3)];
      wrong += got[0] != want.r || got[1] != want.g || got[2] != want.b;
    }
  }
  EXPECT_EQ(wrong, 0);
  // The picture is the only entry, so no partial file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST_F(PngFile, TextModeIsBlack) {
  std::array<std::uint8_t, 0x4000> memory;
  // Read as graphics, these bytes would make every pixel colour 3, so a black picture shows that
  // the memory was not drawn.
  memory.fill(0xFF);
  const fs::path path = folder.path() / "text.png";
  std::string error;
  ASSERT_TRUE(write_png(path.wstring(), {memory.data(), false}, error)) << error;
  UINT width = 0, height = 0;
  const std::vector<std::uint8_t> rgb = decode(path, width, height);
  // Without this check a failed decode would pass the next one, with no zeros counted among no
  // bytes.
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size()));
}

TEST_F(PngFile, AFileThatCannotBeWrittenLeavesNothingAndSaysWhere) {
  std::array<std::uint8_t, 0x4000> memory{};
  const fs::path path = folder.path() / "missing" / "screen.png";
  std::string error;
  EXPECT_FALSE(write_png(path.wstring(), {memory.data(), true}, error));
  EXPECT_NE(error.find("missing\\screen.png"), std::string::npos) << error;
  // The missing folder was not made on the way either.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 0);
}

TEST_F(PngFile, AFileInTheWayIsReplacedWhole) {
  std::array<std::uint8_t, 0x4000> memory{};
  const fs::path path = folder.path() / "screen.png";
  // The temporary stream closes at the end of this statement, before write_png needs the path.
  std::ofstream(path) << "not a picture";
  std::string error;
  ASSERT_TRUE(write_png(path.wstring(), {memory.data(), true}, error)) << error;
  UINT width = 0, height = 0;
  // decode gives nothing for a file it cannot read, so the full size shows that the old text is
  // gone.
  EXPECT_EQ(decode(path, width, height).size(), 320u * 200u * 3u);
}

// The name from the system's local time, past the files the folder holds.
std::string new_screenshot_name(const fs::path& folder) {
  Files files(L"");
  const std::string utf8 = folder.string();
  // The callback gets a bare name; the extension is added here so that the clash is looked for
  // with the file a screenshot would really make.
  return realtime::screenshot_name(files.local_time(), [&](const std::string& name) {
    return files.exists(files.path_in(utf8, name + ".png"));
  });
}

TEST(ScreenshotPath, TakesANameNoFileHasYet) {
  const TempDir folder{"png"};
  const std::string first = new_screenshot_name(folder.path());
  EXPECT_EQ(first.rfind("vortelan-", 0), 0u);
  // Only the length counts here: 9 + 8 + 1 + 6 = 24 characters.
  EXPECT_EQ(first.size(), std::string("vortelan-YYYYMMDD-HHMMSS").size());
  std::ofstream(folder.path() / (first + ".png")) << "";
  // Within the same second, the next one gets a number; past it, a new stamp.
  const std::string second = new_screenshot_name(folder.path());
  EXPECT_NE(second, first);
  EXPECT_FALSE(fs::exists(folder.path() / (second + ".png")));
  // A longer name means both calls fell within one second and a number was added. If the clock
  // ticked in between, the new stamp has the same length and the checks above are enough.
  if (second.size() != first.size()) {
    EXPECT_EQ(second, first + "-2");
  }
}

TEST(ScreenshotPath, TheFolderIsVortelanInPictures) {
  std::string error;
  const std::wstring folder = screenshot_folder(error);
  ASSERT_FALSE(folder.empty()) << error;
  // Only the last two parts of the path are compared, because what stands above them depends on
  // the user running the test.
  EXPECT_EQ(fs::path(folder).filename().wstring(), L"Vortelan");
  EXPECT_EQ(fs::path(folder).parent_path().filename().wstring(), L"Pictures");
  EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace vortelan::windows
