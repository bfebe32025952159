// The wait for input on SDL's X11 driver, in place of SDL's own: SDL's wait reads the connection
// several times over on its way in and out, where one look at the socket is all a wait needs; the
// events are then taken in one pump.
//
// SDL turns SIGTERM and SIGINT into its quit event at its next pump. A signal that came after the last
// pump would otherwise wait with the game until the next event: the two are held from the pump before
// a wait until the wait itself, which lets them in and ends on them.
#pragma once

#include <SDL2/SDL.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigset_t and its calls are POSIX's

// The X display the window is on, or null on other drivers.
void* X11DisplayOf(SDL_Window* window);

// SIGTERM and SIGINT held while this lives.
class HeldEndingSignals {
 public:
  HeldEndingSignals();
  ~HeldEndingSignals();
  HeldEndingSignals(const HeldEndingSignals&) = delete;
  HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

  const sigset_t& Before() const { return before_; }

 private:
  sigset_t before_{};
};

// Returns when the X server has sent something, timeoutMs has passed (never, for -1) or a signal came,
// the held ones included; at once when Xlib or SDL already hold events.
void WaitForX11Input(void* display, int timeoutMs, const HeldEndingSignals& held);
