#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/realtime/audio_device.hpp"
#include "host/realtime/run_clock.hpp"
#include "host/realtime/system_files.hpp"
#include "host/realtime/window.hpp"
#include "host/realtime/window_size.hpp"

namespace vortelan::realtime {

// A system that windowed hosts run on, as the shared layer sees it: everything it does with the
// system's own calls, and nothing it decides. Adding a system is implementing this, with a
// Window, an AudioDevice and SystemFiles.
class System {
 public:
  virtual ~System() = default;

  // The text of --help: the options (help_options_text), then this system's keys and folders.
  virtual std::string help_text() const = 0;
  virtual SystemFiles& files() = 0;
  // The monotonic clock that the run is timed on.
  virtual MonotonicSource monotonic_clock() const { return steady_ns; }

  // The run goes ahead, once its command line and settings are read: the system takes now
  // whatever must be in place from here to the end (a watch for signals).
  virtual void begin() {}
  // Opens the way to the screen; false, with the message, when there is none to open a window
  // on. Before it, nothing of the window system is touched.
  virtual bool open_display(std::string& message) = 0;
  // The screen's area that a window may take, when the system says.
  virtual std::optional<WindowSize> usable_area() = 0;
  // The window, titled window_title, shown at once and handing what it hears to events for
  // its whole life; nothing, with the message, if it could not be opened.
  virtual std::unique_ptr<Window> open_window(const WindowRequest& request, WindowEvents& events,
                                              std::string& message) = 0;
  // The default sound device; nothing, with one line of warning saying why, when there is
  // none: the game then plays in silence.
  virtual std::unique_ptr<AudioDevice> open_audio(std::string& warning) = 0;
  // Gives back what open_display took, once every window and device is closed.
  virtual void close_display() = 0;
};

}  // namespace vortelan::realtime
