/*
 * Turns sudden ends into orderly ones: SIGHUP and SIGQUIT are raised again as SIGTERM, and a lost
 * X connection goes to the function that tells the player and ends the process.
 */
#include "window/sdl/sudden_endings.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigaction is POSIX's, not C++'s
#include <wayland-client.h>

#include <csignal>

#include "os/sudden_end.h"
#include "os/system_services.h"
#include "window/sdl/native_window_info.h"

namespace {

void ForwardAsTerminate(int) {
  std::raise(SIGTERM);
}

// Xlib ends the process itself if this handler returns, so it calls a function that never does.
int OnDisplayConnectionLost(Display*) {
  EndForLostDisplay();
}

}  // namespace

void ForwardEndingSignals() {
  for (const int signalNumber : {SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction forward {};
    forward.sa_handler = ForwardAsTerminate;
    sigemptyset(&forward.sa_mask);
    ::sigaction(signalNumber, &forward, nullptr);
  }
}

void CatchLostX11Connection() {
  XSetIOErrorHandler(OnDisplayConnectionLost);
}

bool WaylandConnectionBroken(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!NativeWindowInfo(window, SDL_SYSWM_WAYLAND, &info) || info.info.wl.display == nullptr) return false;
  // The error stays set once the connection has failed, which a plain request to quit does not
  // cause.
  return wl_display_get_error(info.info.wl.display) != 0;
}

void EndForLostDisplay() {
  TellPlayer("the connection to the display was lost");
  EndSuddenly(kExitDisplayLost);
}
