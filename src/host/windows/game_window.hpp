#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/picture/screen_pixels.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/windows/key_messages.hpp"

namespace vortelan::windows {

// What the window hears, handed on as it comes. Called from inside the window's message
// handling, so nothing here may throw.
class WindowListener {
 public:
  virtual void key_message(const KeyMessage& message) = 0;
  virtual void close_asked() = 0;
  virtual void focus_changed(bool focused) = 0;
  virtual void minimised_changed(bool minimised) = 0;
  // The system's own loop that moves or sizes the window holds the thread until it ends.
  virtual void moving_changed(bool moving) = 0;

 protected:
  ~WindowListener() = default;
};

// The game's window: the 320x200 picture, drawn with StretchDIBits into the largest rectangle
// of its shape that the client area holds, black around it, every game pixel a solid block.
class GameWindow {
 public:
  GameWindow() = default;
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window with a client area of the size, shown at once; false, with the reason,
  // if it could not be opened.
  bool open(const wchar_t* title, int width, int height, realtime::Aspect aspect, bool fullscreen,
            WindowListener& listener, std::string& error);

  void show(const picture::IndexedScreen& image);
  void toggle_fullscreen();
  bool fullscreen() const { return fullscreen_; }
  // The client area's size while windowed, as the player left it.
  SIZE windowed_size() const;
  void set_title(const wchar_t* title);
  HWND handle() const { return window_; }

  // Handles every message waiting for the thread's windows.
  void take_messages();

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void paint(HDC dc);

  struct Bitmap {
    BITMAPINFOHEADER header;
    RGBQUAD colours[4];
  };

  HWND window_ = nullptr;
  WindowListener* listener_ = nullptr;
  realtime::Aspect aspect_ = realtime::Aspect::four_by_three;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};
  Bitmap bitmap_{};
  // What the window paints, kept for the system's requests to paint it again.
  picture::IndexedScreen pixels_{};
};

}  // namespace vortelan::windows
