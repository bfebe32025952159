// The wait for input on SDL's X11 driver, in place of SDL's own, and the look before a pump: SDL's wait
// and SDL's pump each read the connection several times over, where one look at the socket says whether
// anything came. SDL is pumped only when something did; the events are then taken in one pump.
//
// SDL turns SIGTERM and SIGINT into its quit event at its next pump. So that one never waits unseen
// behind a pump that looked before it came, the two are held (blocked) while the game runs on X11 and
// let in only by the looks and the waits below, which then report input: a signal that came while the
// game was busy ends the next wait at once.
#pragma once

#include <SDL2/SDL.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): sigset_t and its calls are POSIX's

// The X display the window is on, or null on other drivers.
void* X11DisplayOf(SDL_Window* window);

// SIGTERM and SIGINT held on this thread while this lives.
class HeldEndingSignals {
 public:
  HeldEndingSignals();
  ~HeldEndingSignals();
  HeldEndingSignals(const HeldEndingSignals&) = delete;
  HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

  // The signal mask from before, which the looks and waits let in.
  const sigset_t& Before() const { return before_; }

 private:
  sigset_t before_{};
};

// True when a pump would find something: Xlib holds events it read in, the X server sent something, or
// a held signal came (let in now).
bool X11InputArrived(void* display, const HeldEndingSignals& held);

// Waits until the X server sends something, timeoutMs passes (never, for -1) or a signal comes, the
// held ones included; at once when SDL or Xlib already hold events. True when a pump is due.
bool WaitForX11Input(void* display, int timeoutMs, const HeldEndingSignals& held);
