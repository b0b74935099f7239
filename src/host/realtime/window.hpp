#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/picture/screen_pixels.hpp"
#include "host/realtime/key_input.hpp"
#include "host/realtime/screen_layout.hpp"
#include "host/realtime/window_size.hpp"

namespace vortelan::realtime {

// What a window hears from its system and its player, handed on as it comes, on the thread
// that opened the window. The system may call in from a loop of its own (one that moves the
// window), so nothing here waits, and nothing throws.
class WindowEvents {
 public:
  virtual void key(const KeyEvent& event) = 0;
  // A control of a pad (the pad by its number on the system) went down or up.
  virtual void pad(std::int32_t pad, keys::PadControl control, bool down) = 0;
  virtual void pad_added(std::int32_t pad) = 0;
  virtual void pad_gone(std::int32_t pad) = 0;
  // The pointer moved to the picture's pixel, or its first button went down there; the window
  // tells nothing of the pointer outside the picture.
  virtual void pointer(PicturePoint at, bool click) = 0;
  // The window's close box, the window manager's close key, or the system asking the program
  // to stop.
  virtual void close_asked() = 0;
  virtual void focus_changed(bool focused) = 0;
  virtual void minimised_changed(bool minimised) = 0;
  // The system's own loop that moves or sizes the window holds the thread until it ends.
  virtual void moving_changed(bool moving) = 0;

 protected:
  ~WindowEvents() = default;
};

// What a window is opened with.
struct WindowRequest {
  WindowSize size;     // of the inner area, where the picture goes
  WindowSize minimum;  // the smallest the player may make it
  PictureStyle style;
  bool fullscreen = false;
};

inline constexpr const char* window_title = "VORTELAN";

// The game's window on a system: it shows the picture as its style has it (fit), black around
// it, every pixel a solid block, every other screen row darkened for scanlines when they show;
// it keeps the last picture for the system's requests to draw it again, and hands what it
// hears to its WindowEvents.
class Window {
 public:
  virtual ~Window() = default;

  // The picture of 320x200 colour numbers, in the colours of mode 5.
  virtual void show(const picture::IndexedScreen& frame) = 0;
  virtual void set_title(const std::string& title) = 0;
  // The picture in the new style, from now on, drawn again at once.
  virtual void set_style(const PictureStyle& style) = 0;
  virtual void toggle_fullscreen() = 0;
  // Whether the pointer is wanted over the window even in full screen, where it is hidden.
  virtual void want_pointer(bool wanted) = 0;
  virtual bool fullscreen() const = 0;
  // The inner area's size out of full screen, as the player left it, where the system knows.
  virtual std::optional<WindowSize> windowed_size() const = 0;

  // Hands on everything the window has heard since last asked.
  virtual void take_events() = 0;
  // Returns when the window hears something, or after timeout_ns; without a timeout, only
  // when it hears something. What it heard may be handed on already.
  virtual void wait_for_events(std::optional<std::uint64_t> timeout_ns) = 0;
};

}  // namespace vortelan::realtime
