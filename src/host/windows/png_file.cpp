#include "host/windows/png_file.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <vector>

#include "host/model/model_pc.hpp"
#include "host/windows/text.hpp"
#include "machine/graphics.hpp"

namespace vortelan::windows {

namespace {

// Releases a COM object at the end of its scope.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (object_ != nullptr) object_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T** put() { return &object_; }
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

std::string failure(const char* what, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string(what) + " (" + code + ")";
}

// BGR rows from the top, each padded to whole 32-bit words.
constexpr UINT stride = (screen_width * 3 + 3) / 4 * 4;

std::vector<BYTE> bgr_pixels(const std::uint8_t* video_memory, bool graphics_mode) {
  std::vector<BYTE> pixels(std::size_t{stride} * screen_height);
  if (!graphics_mode) return pixels;
  for (int y = 0; y < screen_height; ++y) {
    BYTE* row = pixels.data() + std::size_t{stride} * static_cast<std::size_t>(y);
    for (int x = 0; x < screen_width; ++x) {
      const model::Rgb& colour = model::mode5_colours[pixel_in(video_memory, x, y)];
      row[3 * x] = colour.b;
      row[3 * x + 1] = colour.g;
      row[3 * x + 2] = colour.r;
    }
  }
  return pixels;
}

HRESULT encode(const std::wstring& path, std::vector<BYTE>& pixels, std::string& error) {
  Com<IWICImagingFactory> factory;
  HRESULT result =
      CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  if (FAILED(result)) return error = failure("no imaging component", result), result;
  Com<IWICStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(result = factory->CreateStream(stream.put())) ||
      FAILED(result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) {
    return error = failure("cannot create the file", result), result;
  }
  if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
      FAILED(result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(result = encoder->CreateNewFrame(frame.put(), nullptr)) ||
      FAILED(result = frame->Initialize(nullptr)) ||
      FAILED(result = frame->SetSize(screen_width, screen_height)) ||
      FAILED(result = frame->SetPixelFormat(&format))) {
    return error = failure("cannot start a PNG", result), result;
  }
  if (format != GUID_WICPixelFormat24bppBGR) {
    return error = "the PNG encoder does not take 24-bit pixels", E_FAIL;
  }
  if (FAILED(result = frame->WritePixels(screen_height, stride, static_cast<UINT>(pixels.size()),
                                         pixels.data())) ||
      FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit()) ||
      FAILED(result = stream->Commit(STGC_DEFAULT))) {
    return error = failure("cannot write the PNG", result), result;
  }
  return S_OK;
}

}  // namespace

bool write_screen_png(const std::wstring& path, const std::uint8_t* video_memory,
                      bool graphics_mode, std::string& error) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::vector<BYTE> pixels = bgr_pixels(video_memory, graphics_mode);
  const std::wstring part = path + L".part";
  std::string reason;
  const bool written = SUCCEEDED(encode(part, pixels, reason)) &&
                       MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!written) {
    if (reason.empty())
      reason = "cannot put it in place (error " + std::to_string(GetLastError()) + ")";
    DeleteFileW(part.c_str());
    error = "cannot write " + utf8(path) + ": " + reason;
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return written;
}

}  // namespace vortelan::windows
