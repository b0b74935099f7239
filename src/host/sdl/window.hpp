#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "host/realtime/window.hpp"
#include "host/sdl/display_connection.hpp"
#include "host/sdl/pads.hpp"
#include "host/sdl/stop_signals.hpp"
#include "host/sdl/window_surface.hpp"

namespace vortelan::sdl {

// The game's window through SDL, with the keyboard and the game controllers it hears.
class Window final : public realtime::Window {
 public:
  // The window, shown; nothing, with the reason, if SDL could not make it. Signals, when
  // given, that ask the program to stop are heard as the window's close.
  static std::unique_ptr<Window> open(const realtime::WindowRequest& request,
                                      realtime::WindowEvents& events, const StopSignals* signals,
                                      std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void show(const picture::IndexedScreen& frame) override;
  void set_title(const std::string& title) override;
  void set_style(const realtime::PictureStyle& style) override;
  void toggle_fullscreen() override;
  void want_pointer(bool wanted) override;
  bool fullscreen() const override;
  std::optional<realtime::WindowSize> windowed_size() const override;
  void take_events() override;
  void wait_for_events(std::optional<std::uint64_t> timeout_ns) override;

 private:
  Window(SDL_Window* window, const realtime::PictureStyle& style, realtime::WindowEvents& events,
         const StopSignals* signals);
  void handle(const SDL_Event& event);
  void show_pointer();
  void pointer(int x, int y, bool click);

  SDL_Window* window_;
  realtime::WindowEvents& events_;
  const StopSignals* signals_;
  WindowSurface surface_;
  DisplayConnection display_;
  std::optional<Pads> pads_;
  bool pointer_wanted_ = false;
};

}  // namespace vortelan::sdl
