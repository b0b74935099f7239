#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/realtime/window.hpp"

namespace vortelan::windows {

// The game's window of Windows: the picture drawn with StretchDIBits, its key, pointer and
// window messages handed on from its window procedure, within the thread's own message
// handling or the system's loops.
class Window final : public realtime::Window {
 public:
  // The window, shown at once; nothing, with the reason, if it could not be opened.
  static std::unique_ptr<Window> open(const realtime::WindowRequest& request,
                                      realtime::WindowEvents& events, std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void show(const picture::IndexedScreen& frame) override;
  void set_title(const std::string& title) override;
  void set_style(const realtime::PictureStyle& style) override;
  void toggle_fullscreen() override;
  void want_pointer(bool wanted) override;
  bool fullscreen() const override { return fullscreen_; }
  std::optional<realtime::WindowSize> windowed_size() const override;
  void take_events() override;
  void wait_for_events(std::optional<std::uint64_t> timeout_ns) override;

 private:
  Window(const realtime::WindowRequest& request, realtime::WindowEvents& events);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void paint(HDC dc);
  realtime::Layout layout() const;
  void show_pointer();
  void pointer(LPARAM l, bool click);

  // The picture's colours, then the same darkened for scanlines.
  struct Bitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[8];
  };

  HWND window_ = nullptr;
  realtime::WindowEvents& events_;
  realtime::PictureStyle style_;
  realtime::WindowSize minimum_;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};
  Bitmap bitmap_{};
  // What the window paints, kept for the system's requests to paint it again.
  picture::IndexedScreen pixels_{};
  // With scanlines, the picture a row for each of the window's: darkened rows in the darkened
  // colours.
  std::vector<std::uint8_t> rows_;
  bool pointer_wanted_ = false;
  bool pointer_hidden_ = false;
};

}  // namespace vortelan::windows
