#include "host/sdl/direct_put.hpp"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <bit>

namespace vortelan::sdl {

namespace {

// Beyond this many pixels a showing goes through shared memory.
constexpr long largest_put = 64 * 1024;

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

// The display's own calls, found in the library that SDL loaded.
struct DirectPut::Calls {
  XImage* (*create_image)(Display*, Visual*, unsigned, int, int, char*, unsigned, unsigned, int,
                          int);
  int (*put_image)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
  GC (*create_gc)(Display*, Drawable, unsigned long, XGCValues*);
  int (*free_gc)(Display*, GC);
  Status (*window_attributes)(Display*, Window, XWindowAttributes*);
};

namespace {

template <typename F>
bool find(void* library, const char* name, F& call) {
  call = reinterpret_cast<F>(dlsym(library, name));
  return call != nullptr;
}

}  // namespace

DirectPut::DirectPut(SDL_Window* window) : window_(window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  // SDL loads the library itself and keeps it as long as its windows.
  void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return;
  auto* calls = new Calls{};
  const bool found = find(library, "XCreateImage", calls->create_image) &&
                     find(library, "XPutImage", calls->put_image) &&
                     find(library, "XCreateGC", calls->create_gc) &&
                     find(library, "XFreeGC", calls->free_gc) &&
                     find(library, "XGetWindowAttributes", calls->window_attributes);
  dlclose(library);
  // Pixels go as they lie in memory only where the server takes them in this machine's order.
  const int order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (!found || ImageByteOrder(info.info.x11.display) != order) {
    delete calls;
    return;
  }
  calls_ = calls;
  display_ = info.info.x11.display;
}

DirectPut::~DirectPut() {
  forget_image();
  if (gc_ != nullptr) calls_->free_gc(static_cast<Display*>(display_), static_cast<GC>(gc_));
  delete calls_;
}

void DirectPut::forget_image() {
  if (image_ == nullptr) return;
  auto* image = static_cast<XImage*>(image_);
  // The pixels are the surface's: only the description goes.
  image->data = nullptr;
  image->f.destroy_image(image);
  image_ = nullptr;
}

bool DirectPut::prepare(SDL_Surface* surface) {
  if (image_ != nullptr && image_pixels_ == surface->pixels && image_width_ == surface->w &&
      image_height_ == surface->h) {
    return true;
  }
  forget_image();
  // SDL may have made the window anew, as it does for a surface that it shows through a
  // renderer: then the surface is not the server's to be sent.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_OPENGL | SDL_WINDOW_VULKAN)) != 0 ||
      SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display != display_) {
    return false;
  }
  Display* display = info.info.x11.display;
  if (info.info.x11.window != drawable_) {
    XWindowAttributes attributes{};
    if (calls_->window_attributes(display, info.info.x11.window, &attributes) == 0) return false;
    if (gc_ != nullptr) calls_->free_gc(display, static_cast<GC>(gc_));
    gc_ = calls_->create_gc(display, info.info.x11.window, 0, nullptr);
    if (gc_ == nullptr) return false;
    drawable_ = info.info.x11.window;
    visual_ = attributes.visual;
    depth_ = attributes.depth;
  }
  XImage* image = calls_->create_image(
      display, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
      static_cast<char*>(surface->pixels), static_cast<unsigned>(surface->w),
      static_cast<unsigned>(surface->h), 32, surface->pitch);
  if (image == nullptr) return false;
  image_ = image;
  image_pixels_ = surface->pixels;
  image_width_ = surface->w;
  image_height_ = surface->h;
  if (image->bits_per_pixel != surface->format->BitsPerPixel) {
    forget_image();
    return false;
  }
  return true;
}

bool DirectPut::put(SDL_Surface* surface, const SDL_Rect* rects, int count) {
  if (calls_ == nullptr) return false;
  long pixels = 0;
  for (int i = 0; i < count; ++i) pixels += static_cast<long>(rects[i].w) * rects[i].h;
  if (pixels > largest_put || !prepare(surface)) return false;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    calls_->put_image(static_cast<Display*>(display_), drawable_, static_cast<GC>(gc_),
                      static_cast<XImage*>(image_), r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                      static_cast<unsigned>(r.h));
  }
  // Sent as the game's thread next waits, with whatever else is asked of the server by then.
  return true;
}

#else

struct DirectPut::Calls {};

DirectPut::DirectPut(SDL_Window* window) : window_(window) {}
DirectPut::~DirectPut() = default;
void DirectPut::forget_image() {}
bool DirectPut::prepare(SDL_Surface*) {
  return false;
}
bool DirectPut::put(SDL_Surface*, const SDL_Rect*, int) {
  return false;
}

#endif

}  // namespace vortelan::sdl
