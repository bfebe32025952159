// The X side of the SDL backend's X11 tests (tests/support/x11_sending.h), in a file of its own: Xlib's
// names would take the game's.
#include "tests/support/x11_sending.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

bool ExposeAndReadInWhileSending(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.window = info.info.x11.window;
  expose.xexpose.width = 10;
  expose.xexpose.height = 10;
  XSendEvent(other, info.info.x11.window, False, ExposureMask, &expose);
  XSync(other, False);  // the server has sent it on: it waits on the window connection's socket
  XCloseDisplay(other);
  // The library looks for input whenever it writes, and reads in what is there.
  XNoOp(info.info.x11.display);
  XFlush(info.info.x11.display);
  return true;
}
