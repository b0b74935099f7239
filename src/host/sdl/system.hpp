#pragma once

#include <memory>
#include <string>

#include "host/realtime/system.hpp"
#include "host/sdl/files.hpp"
#include "host/sdl/folders.hpp"
#include "host/sdl/stop_signals.hpp"

namespace vortelan::sdl {

// The text of --help on this system.
std::string help_text();

// A desktop of Linux (X11, Wayland or the console's graphics) through SDL, with the POSIX
// system's files, folders and signals.
class System final : public realtime::System {
 public:
  explicit System(Folders folders)
      : folders_warning_(folders.warning), files_(std::move(folders)) {}
  ~System() override;

  std::string help_text() const override { return sdl::help_text(); }
  realtime::SystemFiles& files() override { return files_; }
  // Ctrl+C, SIGTERM and SIGHUP end the game from here on, as closing its window does, and a
  // file that would grow beyond the limit on the size of files is a write error, as a full
  // disk is, never the end of the game. A folders' file that could not be read is said here.
  void begin() override;
  bool open_display(std::string& message) override;
  std::optional<realtime::WindowSize> usable_area() override;
  std::unique_ptr<realtime::Window> open_window(const realtime::WindowRequest& request,
                                                realtime::WindowEvents& events,
                                                std::string& message) override;
  std::unique_ptr<realtime::AudioDevice> open_audio(std::string& warning) override;
  void close_display() override;

 private:
  std::string folders_warning_;
  Files files_;
  std::unique_ptr<StopSignals> signals_;
  bool display_open_ = false;
};

}  // namespace vortelan::sdl
