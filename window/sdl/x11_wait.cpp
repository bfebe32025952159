#include "window/sdl/x11_wait.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <pthread.h>

#include <ctime>

#include "window/sdl/native_window_info.h"

void* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  return NativeWindowInfo(window, SDL_SYSWM_X11, &info) ? info.info.x11.display : nullptr;
}

HeldEndingSignals::HeldEndingSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

HeldEndingSignals::~HeldEndingSignals() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

namespace {

// Whether the connection has something to read within timeout (null: no limit), or a signal came.
bool Look(Display* connection, const timespec* timeout, const HeldEndingSignals& held) {
  pollfd connectionReady{ConnectionNumber(connection), POLLIN, 0};
  return ppoll(&connectionReady, 1, timeout, &held.Before()) != 0;
}

}  // namespace

bool X11InputArrived(void* display, const HeldEndingSignals& held) {
  auto* connection = static_cast<Display*>(display);
  if (XEventsQueued(connection, QueuedAlready) > 0) return true;
  const timespec now{0, 0};
  return Look(connection, &now, held);
}

bool WaitForX11Input(void* display, int timeoutMs, const HeldEndingSignals& held) {
  auto* connection = static_cast<Display*>(display);
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return false;
  // What is still to be sent may be what the server's answer waits for.
  XFlush(connection);
  // Events a round trip read in, which the socket no longer shows.
  if (XEventsQueued(connection, QueuedAlready) > 0) return true;
  const timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000};
  return Look(connection, timeoutMs < 0 ? nullptr : &limit, held);
}
