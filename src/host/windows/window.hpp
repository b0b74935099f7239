#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/realtime/window.hpp"

namespace vortelan::windows {

// The game's window of Windows: the picture drawn with StretchDIBits, its key and window
// messages handed on from its window procedure, within the thread's own message handling or
// the system's loops.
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
  void toggle_fullscreen() override;
  bool fullscreen() const override { return fullscreen_; }
  std::optional<realtime::WindowSize> windowed_size() const override;
  void take_events() override;
  void wait_for_events(std::optional<std::uint64_t> timeout_ns) override;

 private:
  Window(const realtime::WindowRequest& request, realtime::WindowEvents& events);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void paint(HDC dc);

  struct Bitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[4];
  };

  HWND window_ = nullptr;
  realtime::WindowEvents& events_;
  realtime::Aspect aspect_;
  realtime::WindowSize minimum_;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};
  Bitmap bitmap_{};
  // What the window paints, kept for the system's requests to paint it again.
  picture::IndexedScreen pixels_{};
};

}  // namespace vortelan::windows
