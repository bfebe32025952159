// Frames on SDL's X11 driver through a shared-memory image of our own, the size of the window: the
// changed rectangles are drawn into it (one to one, or scaled into the letterbox) and each is put on
// the window with one request, then the requests are flushed, with no round trip to the server.
//
// The server reads the image when it carries out a put, so the image is not written again before the
// server has done the last puts. Every event and reply tells how far the server has come, which with
// keys coming in is usually past the last put already; only when it is not does a present wait for the
// server (one round trip).
//
// Where the server cannot share memory with the game (a display across the network, one that lacks
// the extension, a server that cannot attach the segment), or the window's pixels are not 32 bits of
// 0xRRGGBB, there is no such screen and frames go through SDL's window surface instead.
#pragma once

#include <memory>

#include "device/gfx_device.h"

struct SDL_Window;
struct X11Screen;

struct X11ScreenDeleter {
  void operator()(X11Screen* screen) const;
};
using X11ScreenPointer = std::unique_ptr<X11Screen, X11ScreenDeleter>;

// The screen of an SDL window on the X11 driver; null on other drivers or where memory cannot be shared
// with the server. It must go before the window does.
X11ScreenPointer MakeX11Screen(SDL_Window* window);

// Shows frame: its changed rectangles, or all of it when whole. False when no image of the window's
// size could be had; the screen is of no further use then.
bool ShowOnX11(X11Screen& screen, SDL_Window* window, const PresentedFrame& frame, bool whole);

// How many presents had to wait for the server to finish reading the image, for tests and benchmarks.
long X11ScreenWaits(const X11Screen& screen);
