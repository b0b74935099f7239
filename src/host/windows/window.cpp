/*
 * Opens the game's window, paints the indexed picture into it and passes keys, pointer, focus and
 * size changes to a WindowEvents. The owner's loop calls wait_for_events and take_events;
 * dispatched messages reach procedure, which finds the Window stored with the handle and calls
 * handle. A frame given to show is painted at once and kept in pixels_, so that WM_PAINT can draw
 * it again at any time. One layout calculation places both the painting and the pointer.
 */
#include "host/windows/window.hpp"

#include <algorithm>

#include "host/model/model_pc.hpp"
#include "host/windows/key_codes.hpp"
#include "host/windows/resources/resource_ids.h"
#include "host/windows/system_error.hpp"
#include "host/windows/text.hpp"

namespace vortelan::windows {

namespace {

constexpr wchar_t class_name[] = L"VortelanWindow";
constexpr DWORD windowed_style = WS_OVERLAPPEDWINDOW;
constexpr DWORD fullscreen_style = WS_POPUP;
constexpr std::uint64_t ns_per_ms = 1'000'000;

// A class that is registered already is accepted, so a second window can be opened in the same
// process.
bool register_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The program's icon on the title bar and the task bar; the small size comes from it too.
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(VORTELAN_ICON_ID));
  window_class.lpszClassName = class_name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

RECT monitor_area(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // The nearest monitor is taken even for a window that lies off every screen. rcMonitor includes
  // the part under the task bar, which full screen has to cover.
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcMonitor;
}

// The window's outer size for a client area of the size.
SIZE outer_size(int width, int height) {
  RECT rect{0, 0, width, height};
  // The rectangle grows outwards from the client area. With a frame of 8 at the sides and bottom
  // and 31 at the top, 640 by 400 becomes {-8, -31, 648, 408}, so 656 by 439.
  AdjustWindowRectEx(&rect, windowed_style, FALSE, 0);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

Window::Window(const realtime::WindowRequest& request, realtime::WindowEvents& events)
    : events_(events), style_(request.style), minimum_(request.minimum) {
  // Describes pixels of one byte with a palette of eight: entries 0 to 3 are the picture's colours
  // and 4 to 7 the same colours for darkened rows. The system expects each row to fill whole
  // groups of four bytes, and rows are passed without padding, so picture::width must be a
  // multiple of 4.
  bitmap_.header.biSize = sizeof bitmap_.header;
  bitmap_.header.biWidth = picture::width;
  bitmap_.header.biHeight = -picture::height;  // rows from the top
  bitmap_.header.biPlanes = 1;
  bitmap_.header.biBitCount = 8;
  bitmap_.header.biCompression = BI_RGB;
  bitmap_.header.biClrUsed = 8;
  for (int i = 0; i < 4; ++i) {
    const model::Rgb& c = model::mode5_colours[i];
    const model::Rgb& d = realtime::scanline_colours[i];
    // RGBQUAD holds blue first, then green and red.
    bitmap_.colours[i] = RGBQUAD{c.b, c.g, c.r, 0};
    bitmap_.colours[4 + i] = RGBQUAD{d.b, d.g, d.r, 0};
  }
}

// Events can arrive before this returns, since creating and showing the window send size and focus
// messages straight to procedure; the events object must be ready by then. On failure the result
// is null and error holds the reason.
std::unique_ptr<Window> Window::open(const realtime::WindowRequest& request,
                                     realtime::WindowEvents& events, std::string& error) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!register_class(instance, procedure)) {
    error = "cannot register the window's class (" + last_error_message() + ")";
    return nullptr;
  }
  std::unique_ptr<Window> self(new Window(request, events));
  const SIZE size = outer_size(request.size.width, request.size.height);
  // The last argument comes back in WM_NCCREATE, where procedure sets window_; it is therefore set
  // by the time this call returns.
  const HWND window = CreateWindowExW(0, class_name, utf16(realtime::window_title).c_str(),
                                      windowed_style, CW_USEDEFAULT, CW_USEDEFAULT, size.cx,
                                      size.cy, nullptr, nullptr, instance, self.get());
  if (window == nullptr) {
    error = "cannot create a window (" + last_error_message() + ")";
    return nullptr;
  }
  // Centred on its screen, as a game's window opens.
  const RECT screen = monitor_area(window);
  // On a screen of 1920 by 1080 a window of 656 by 439 is put 632 from the left and 320 from the
  // top. The max keeps the title bar in reach when the window is taller than the screen.
  SetWindowPos(window, nullptr, screen.left + (screen.right - screen.left - size.cx) / 2,
               screen.top + std::max(0L, (screen.bottom - screen.top - size.cy) / 2), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Done after centring, so that the place saved for leaving full screen is the centred one, and
  // before showing, so that the framed window is not seen first.
  if (request.fullscreen) self->toggle_fullscreen();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  UpdateWindow(window);
  return self;
}

Window::~Window() {
  if (window_ != nullptr) {
    // Unhooked first: destroying the window sends more messages, which would otherwise reach this
    // object and its events while it is being taken down.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void Window::show(const picture::IndexedScreen& frame) {
  // Kept as a copy, because the system may ask for a repaint long after the caller's frame has
  // changed.
  pixels_ = frame;
  if (HDC dc = GetDC(window_)) {
    paint(dc);
    ReleaseDC(window_, dc);
  }
}

// Worked out afresh from the client area at each call, so there is no stored layout to fall behind
// a resize.
realtime::Layout Window::layout() const {
  RECT client{};
  GetClientRect(window_, &client);
  return realtime::fit(client.right, client.bottom, style_);
}

void Window::paint(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  const realtime::Layout layout = realtime::fit(client.right, client.bottom, style_);
  // The borders around the picture, each painted once, so that nothing flickers.
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // Top and bottom run the full width, left and right only the picture's height, so none overlap.
  // For a client area of 1000 by 700 and a picture of 800 by 600 at (100, 50), the left one is {0,
  // 50, 100, 650} and the right one {900, 50, 1000, 650}.
  const RECT borders[] = {
      {0, 0, client.right, layout.y},
      {0, layout.y + layout.height, client.right, client.bottom},
      {0, layout.y, layout.x, layout.y + layout.height},
      {layout.x + layout.width, layout.y, client.right, layout.y + layout.height}};
  for (const RECT& border : borders) {
    if (border.right > border.left && border.bottom > border.top) FillRect(dc, &border, black);
  }
  // Rows and columns are repeated or dropped, not blended. It is set at each paint because the
  // context is borrowed anew each time.
  SetStretchBltMode(dc, COLORONCOLOR);
  if (!realtime::scanlines_shown(style_, layout)) {
    // Set again here because the scanline path below leaves the window's row count in it.
    bitmap_.header.biHeight = -picture::height;
    StretchDIBits(dc, layout.x, layout.y, layout.width, layout.height, 0, 0, picture::width,
                  picture::height, pixels_.data(), reinterpret_cast<const BITMAPINFO*>(&bitmap_),
                  DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  // Each of the window's rows of the picture made here, so that every other one is darkened;
  // only the columns are left to stretch.
  rows_.resize(static_cast<std::size_t>(layout.height) * picture::width);
  for (int r = 0; r < layout.height; ++r) {
    // Maps the window's row back to the picture's row. The result is used without a test, as the
    // point asked for is on the picture's left edge and within its height.
    const int y = layout.picture_point(layout.x, layout.y + r)->y;
    // Setting bit 2 moves a pixel to the dark half of the palette: colour 2 becomes 2 | 4 = 6.
    // This holds only while the pixels stay within 0 to 3.
    const std::uint8_t shade = realtime::darkened_row(layout, layout.y + r) ? 4 : 0;
    const std::uint8_t* from = pixels_.data() + static_cast<std::ptrdiff_t>(y) * picture::width;
    std::uint8_t* to = rows_.data() + static_cast<std::ptrdiff_t>(r) * picture::width;
    for (int x = 0; x < picture::width; ++x) to[x] = static_cast<std::uint8_t>(from[x] | shade);
  }
  // Source and target now have the same number of rows, so no darkened row is doubled or lost in
  // stretching.
  bitmap_.header.biHeight = -layout.height;
  StretchDIBits(dc, layout.x, layout.y, layout.width, layout.height, 0, 0, picture::width,
                layout.height, rows_.data(), reinterpret_cast<const BITMAPINFO*>(&bitmap_),
                DIB_RGB_COLORS, SRCCOPY);
}

void Window::set_style(const realtime::PictureStyle& style) {
  style_ = style;
  // Only asks for a repaint; the kept frame is drawn in the new style when WM_PAINT is handled.
  InvalidateRect(window_, nullptr, FALSE);
}

void Window::want_pointer(bool wanted) {
  pointer_wanted_ = wanted;
  show_pointer();
}

void Window::show_pointer() {
  // The system counts shows and hides: each is asked for only when it changes something.
  const bool hide = fullscreen_ && !pointer_wanted_;
  if (hide == pointer_hidden_) return;
  ShowCursor(hide ? FALSE : TRUE);
  pointer_hidden_ = hide;
}

void Window::pointer(LPARAM l, bool click) {
  // The halves are signed: 0xFFFB is -5, not 65531. A point for which the layout has no picture
  // position, as on the borders, sends no event.
  const int x = static_cast<short>(LOWORD(l)), y = static_cast<short>(HIWORD(l));
  if (const auto at = layout().picture_point(x, y)) events_.pointer(*at, click);
}

void Window::toggle_fullscreen() {
  if (!fullscreen_) {
    // The system needs the length filled in before the call. It also shows, when leaving full
    // screen, that a place has been saved.
    placement_.length = sizeof placement_;
    GetWindowPlacement(window_, &placement_);
    // The visible bit is carried over, since writing the style without it would mark a shown
    // window as hidden.
    SetWindowLongPtrW(window_, GWL_STYLE,
                      fullscreen_style | (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE));
    const RECT screen = monitor_area(window_);
    // SWP_FRAMECHANGED makes the system work out the frame again; a new style alone does not.
    SetWindowPos(window_, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE,
                      windowed_style | (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE));
    if (placement_.length != 0) SetWindowPlacement(window_, &placement_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  // Changed only after the window itself, so messages sent by the calls above still find the old
  // value. show_pointer reads the new one and has to follow.
  fullscreen_ = !fullscreen_;
  show_pointer();
  InvalidateRect(window_, nullptr, FALSE);
}

// Gives the client size to go back to, in the same measure as the size in a WindowRequest.
std::optional<realtime::WindowSize> Window::windowed_size() const {
  if (fullscreen_) {
    // The window's place when it went full screen, less its frame.
    RECT frame{0, 0, 0, 0};
    // Growing an empty rectangle leaves the frame alone, say 16 by 39; a saved outer size of 656
    // by 439 then gives 640 by 400.
    AdjustWindowRectEx(&frame, windowed_style, FALSE, 0);
    const RECT& outer = placement_.rcNormalPosition;
    return realtime::WindowSize{
        static_cast<int>((outer.right - outer.left) - (frame.right - frame.left)),
        static_cast<int>((outer.bottom - outer.top) - (frame.bottom - frame.top))};
  }
  RECT client{};
  GetClientRect(window_, &client);
  return realtime::WindowSize{static_cast<int>(client.right), static_cast<int>(client.bottom)};
}

void Window::set_title(const std::string& title) {
  SetWindowTextW(window_, utf16(title).c_str());
}

// Empties the queue without waiting, and calls the events object from inside the dispatch.
// Messages belong to the thread that made the window, so this has to run on that thread.
void Window::take_events() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Key messages are read as they are: no character messages are wanted.
    DispatchMessageW(&message);
  }
}

void Window::wait_for_events(std::optional<std::uint64_t> timeout_ns) {
  // Whole ms, rounded up: the tick is seen at most a ms late, and never spun for.
  const DWORD timeout =
      timeout_ns ? static_cast<DWORD>((*timeout_ns + ns_per_ms - 1) / ns_per_ms) : INFINITE;
  // MWMO_INPUTAVAILABLE also ends the wait for messages that were seen earlier but are still
  // queued; without it the wait could sleep over them.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

LRESULT CALLBACK Window::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, and others after the destructor has cleared the
  // pointer; both get the system's default handling.
  if (self == nullptr) return DefWindowProcW(window, message, w, l);
  return self->handle(message, w, l);
}

// A case that returns has dealt with the message itself; one that breaks also lets the system do
// its default part.
LRESULT Window::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      // The system sends the SYS kinds for keys pressed with Alt held and for F10. Repeats of a
      // held key pass through as further presses.
      const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
      events_.key(key_event_of(down, static_cast<std::uint32_t>(l)));
      // Alt+F4 is the system's, to close the window; any other key is the game's.
      if (message == WM_SYSKEYDOWN && w == VK_F4) break;
      return 0;
    }
    case WM_SYSCOMMAND:
      // Alt alone would open the window menu, a loop of the system's that stops the game.
      if ((w & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_MOUSEMOVE:
      pointer(l, false);
      return 0;
    case WM_LBUTTONDOWN:
      pointer(l, true);
      return 0;
    case WM_CLOSE:
      // The window stays open, as the default handling that would destroy it is not reached. The
      // owner decides, and the destructor destroys it.
      events_.close_asked();
      return 0;
    case WM_SETFOCUS:
      events_.focus_changed(true);
      return 0;
    case WM_KILLFOCUS:
      events_.focus_changed(false);
      return 0;
    case WM_GETMINMAXINFO: {
      // The minimum is given for the client area, but the system limits the outer size, so the
      // frame is added.
      const SIZE least = outer_size(minimum_.width, minimum_.height);
      reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = POINT{least.cx, least.cy};
      return 0;
    }
    case WM_SIZE:
      if (w == SIZE_MINIMIZED) events_.minimised_changed(true);
      if (w == SIZE_RESTORED || w == SIZE_MAXIMIZED) events_.minimised_changed(false);
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case WM_ENTERSIZEMOVE:
      // During a drag the system runs a message loop of its own, so take_events does not return
      // until the drag ends; this event is the notice of it.
      events_.moving_changed(true);
      return 0;
    case WM_EXITSIZEMOVE:
      events_.moving_changed(false);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased already. paint covers the whole client area, and erasing
      // first would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint_info;
      // BeginPaint also marks the area as drawn; without it the system would keep sending
      // WM_PAINT.
      if (HDC dc = BeginPaint(window_, &paint_info)) {
        paint(dc);
        EndPaint(window_, &paint_info);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

}  // namespace vortelan::windows
