#pragma once

#include <SDL2/SDL.h>

namespace vortelan::sdl {

// Small parts of a window's surface sent to the X server inside the request, which the server
// does not answer: SDL sends each showing through shared memory and then waits for the
// server's answer, a round trip and a wake of the game's thread for every picture. A large
// part goes SDL's way still, where shared memory spares copying it through the connection.
class DirectPut {
 public:
  explicit DirectPut(SDL_Window* window);
  ~DirectPut();
  DirectPut(const DirectPut&) = delete;
  DirectPut& operator=(const DirectPut&) = delete;

  // Sends the rectangles of the window's surface, or says that it cannot (another window
  // system, a picture too large, pixels of another layout than the server's).
  bool put(SDL_Surface* surface, const SDL_Rect* rects, int count);

 private:
  struct Calls;
  bool prepare(SDL_Surface* surface);
  void forget_image();

  SDL_Window* window_;
  Calls* calls_ = nullptr;
  void* display_ = nullptr;
  // The window as the server knows it, and what its pictures are drawn with.
  unsigned long drawable_ = 0;
  void* visual_ = nullptr;
  int depth_ = 0;
  void* gc_ = nullptr;
  // The surface's pixels as the server's image, remade when the surface is.
  void* image_ = nullptr;
  void* image_pixels_ = nullptr;
  int image_width_ = 0;
  int image_height_ = 0;
};

}  // namespace vortelan::sdl
