#pragma once

#include <memory>
#include <string>

#include "host/realtime/system.hpp"
#include "host/windows/files.hpp"

namespace vortelan::windows {

// The text of --help on this system.
std::string help_text();

// Windows through the Win32 API alone: its windows, its wave output and its files.
class System final : public realtime::System {
 public:
  ~System() override;

  std::string help_text() const override { return windows::help_text(); }
  realtime::SystemFiles& files() override { return files_; }
  bool open_display(std::string& message) override;
  std::optional<realtime::WindowSize> usable_area() override;
  std::unique_ptr<realtime::Window> open_window(const realtime::WindowRequest& request,
                                                realtime::WindowEvents& events,
                                                std::string& message) override;
  std::unique_ptr<realtime::AudioDevice> open_audio(std::string& warning) override;
  void close_display() override;

 private:
  Files files_;
  bool timer_fine_ = false;
};

}  // namespace vortelan::windows
