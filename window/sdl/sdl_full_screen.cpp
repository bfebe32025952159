#include "window/sdl/sdl_full_screen.h"

#include <SDL2/SDL.h>

#include "window/sdl/native_window_info.h"

namespace {

// How long a window manager may take to make the window full screen, after SDL's own brief wait.
constexpr Uint64 kManagerPatienceMs = 1000;
// How long it may take to give a window back its frame; a manager that draws none is waited out.
constexpr Uint64 kFramePatienceMs = 300;
constexpr Uint32 kPollMs = 10;

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

bool OnX11(SDL_Window* window, X11Window* x11) {
  SDL_SysWMinfo info;
  if (!NativeWindowInfo(window, SDL_SYSWM_X11, &info)) return false;
  *x11 = {info.info.x11.display, info.info.x11.window};
  return true;
}

// An EWMH window manager names its check window on the root window; without one nothing would honour
// the request.
bool WindowManagerRunning(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &remaining, &data);
  const bool running = status == Success && type == XA_WINDOW && format == 32 && count == 1;
  if (data != nullptr) XFree(data);
  return running;
}

// The window as the X server has it, not as SDL assumes it.
bool CoversDisplay(const X11Window& x11, const SDL_Rect& bounds) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x11.display, x11.window, &attributes) == 0) return false;
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(x11.display, x11.window, DefaultRootWindow(x11.display), 0, 0, &left, &top, &child);
  return left == bounds.x && top == bounds.y && attributes.width == bounds.w && attributes.height == bounds.h;
}

}  // namespace

bool EnterManagedFullScreen(SDL_Window* window) {
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
  if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  X11Window x11;
  if (!OnX11(window, &x11)) return true;
  if (WindowManagerRunning(x11.display)) {
    const Uint64 deadline = SDL_GetTicks64() + kManagerPatienceMs;
    for (;;) {
      if (CoversDisplay(x11, bounds)) return true;
      if (SDL_GetTicks64() >= deadline) break;
      SDL_Delay(kPollMs);
    }
  }
  SDL_SetWindowFullscreen(window, 0);
  return false;
}

void LeaveManagedFullScreen(SDL_Window* window) {
  SDL_Rect bounds{};
  const int display = SDL_GetWindowDisplayIndex(window);
  const bool knownBounds = display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0;
  SDL_SetWindowFullscreen(window, 0);
  X11Window x11;
  if (!knownBounds || !OnX11(window, &x11) || !WindowManagerRunning(x11.display)) return;
  // SDL learns the frame's extents from the manager's property changes, so events are pumped (into
  // SDL's queue, where the next input collection finds them) while waiting.
  Uint64 deadline = SDL_GetTicks64() + kManagerPatienceMs;
  for (;;) {
    SDL_PumpEvents();
    if (!CoversDisplay(x11, bounds) || SDL_GetTicks64() >= deadline) break;
    SDL_Delay(kPollMs);
  }
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0) return;
  deadline = SDL_GetTicks64() + kFramePatienceMs;
  for (;;) {
    int top = 0;
    SDL_PumpEvents();
    if ((SDL_GetWindowBordersSize(window, &top, nullptr, nullptr, nullptr) == 0 && top > 0) ||
        SDL_GetTicks64() >= deadline) {
      return;
    }
    SDL_Delay(kPollMs);
  }
}
