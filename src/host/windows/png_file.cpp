/*
 * Turns a screen into a PNG through the Windows Imaging Component. The pixels are put in BGR order
 * and encoded into a part file, which is moved over the real name once complete. COM is started
 * before encoding and released after encode has let go of its interfaces.
 */
#include "host/windows/png_file.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

#include <utility>
#include <vector>

#include "host/picture/screen_pixels.hpp"
#include "host/windows/system_error.hpp"
#include "host/windows/text.hpp"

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
  // The holder must still be empty: an object already in it would be overwritten without being
  // released.
  T** put() { return &object_; }
  T* operator->() const { return object_; }
  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};

std::string failure(const char* what, HRESULT result) {
  return std::string(what) + " (" + system_message(static_cast<unsigned long>(result)) + ")";
}

// BGR rows from the top, with nothing between them.
constexpr UINT stride = picture::width * 3;

std::vector<BYTE> bgr_pixels(picture::Screen screen) {
  picture::Image image = picture::rgb_image(screen);
  // Swapping the first and third byte of each pixel turns RGB into BGR: 10 20 30 becomes 30 20 10.
  for (std::size_t at = 0; at + 2 < image.pixels.size(); at += 3) {
    std::swap(image.pixels[at], image.pixels[at + 2]);
  }
  return std::move(image.pixels);
}

HRESULT encode(const std::wstring& path, std::vector<BYTE>& pixels, std::string& error) {
  Com<IWICImagingFactory> factory;
  HRESULT result =
      CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                       IID_IWICImagingFactory, reinterpret_cast<void**>(factory.put()));
  // The comma sets the message first and then returns the HRESULT.
  if (FAILED(result)) return error = failure("no imaging component", result), result;
  Com<IWICStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(result = factory->CreateStream(stream.put())) ||
      FAILED(result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) {
    return error = failure("cannot create the file", result), result;
  }
  // The chain stops at the first failure, with result holding that call's code. Size and format
  // must be set before any pixels are written.
  if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
      FAILED(result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(result = encoder->CreateNewFrame(frame.put(), nullptr)) ||
      FAILED(result = frame->Initialize(nullptr)) ||
      FAILED(result = frame->SetSize(picture::width, picture::height)) ||
      FAILED(result = frame->SetPixelFormat(&format))) {
    return error = failure("cannot start a PNG", result), result;
  }
  // SetPixelFormat may substitute another format it supports, and the BGR bytes would then be
  // misread.
  if (format != GUID_WICPixelFormat24bppBGR) {
    return error = "the PNG encoder does not take 24-bit pixels", E_FAIL;
  }
  // Commits go from the inside out: frame, encoder, then stream.
  if (FAILED(result = frame->WritePixels(picture::height, stride, static_cast<UINT>(pixels.size()),
                                         pixels.data())) ||
      FAILED(result = frame->Commit()) || FAILED(result = encoder->Commit()) ||
      FAILED(result = stream->Commit(STGC_DEFAULT))) {
    return error = failure("cannot write the PNG", result), result;
  }
  return S_OK;
}

}  // namespace

bool write_png(const std::wstring& path, picture::Screen screen, std::string& error) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::vector<BYTE> pixels = bgr_pixels(screen);
  const std::wstring part = path + L".part";
  std::string reason;
  const bool written = SUCCEEDED(encode(part, pixels, reason)) &&
                       MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!written) {
    // encode gives a message for each of its failures, so an empty reason means the move failed.
    // The last error is read before DeleteFileW can change it.
    if (reason.empty()) reason = "cannot put it in place (" + last_error_message() + ")";
    DeleteFileW(part.c_str());
    error = "cannot write " + utf8(path) + ": " + reason;
  }
  // Only a successful start is balanced; it fails when the thread already runs COM in another
  // mode.
  if (SUCCEEDED(com)) CoUninitialize();
  return written;
}

}  // namespace vortelan::windows
