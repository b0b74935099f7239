/*
 * Supplies the Windows side of the host: the help text, a finer system timer, the usable screen
 * area, and the window and audio device, which are made by their own classes. The display counts
 * as open while the timer is raised; close_display undoes that, and the destructor calls it in
 * case the owner has not.
 */
#include "host/windows/system.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include "host/realtime/options.hpp"
#include "host/windows/audio_device.hpp"
#include "host/windows/window.hpp"

namespace vortelan::windows {

// The paths are spelled out here by hand, so a change to the folder or file name in the settings
// store must be repeated in this text.
std::string help_text() {
  return realtime::help_options_text() +
         "\n"
         "Keys: Space smokes, Esc leaves, 1 and 2 answer; Alt+Enter or F11 switches full\n"
         "screen, F12 saves a screenshot in Pictures\\Vortelan, P or Pause pauses, and F1\n"
         "opens the menu: the settings, the game's keys, the best scores and how to play.\n"
         "\n"
         "The options but --record are remembered in %APPDATA%\\Vortelan\\settings.conf,\n"
         "with what is chosen in the menu: the command line wins for its run only. The best\n"
         "scores are kept in %APPDATA%\\Vortelan\\scores. A recording replays on the\n"
         "headless host of the program built for Linux.\n";
}

System::~System() {
  close_display();
}

bool System::open_display(std::string&) {
  // Waits end to the ms, rather than to the system's default 15.6 ms.
  timeBeginPeriod(1);
  // Remembers that a timeEndPeriod is owed. The system wants one for each timeBeginPeriod, with
  // the same value, so close the display before opening it again.
  timer_fine_ = true;
  return true;
}

std::optional<realtime::WindowSize> System::usable_area() {
  // The screen's area that the task bar leaves to windows.
  RECT area{};
  // Covers the primary screen only. On 1920 by 1080 with a task bar of 48 rows at the bottom it
  // gives 1920 by 1032.
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) == 0) return std::nullopt;
  return realtime::WindowSize{static_cast<int>(area.right - area.left),
                              static_cast<int>(area.bottom - area.top)};
}

std::unique_ptr<realtime::Window> System::open_window(const realtime::WindowRequest& request,
                                                      realtime::WindowEvents& events,
                                                      std::string& message) {
  return Window::open(request, events, message);
}

std::unique_ptr<realtime::AudioDevice> System::open_audio(std::string& warning) {
  return AudioDevice::open(warning);
}

void System::close_display() {
  // The flag makes a second call harmless, as when the destructor follows an explicit close.
  if (timer_fine_) timeEndPeriod(1);
  timer_fine_ = false;
}

}  // namespace vortelan::windows
