// Frames on SDL's Wayland driver without OpenGL: shared-memory buffers of our own attached to the
// surface SDL made for the window, each brought up to date only where it is behind, with only the
// changed rectangles damaged. SDL itself has no window surface on Wayland but one behind a GPU texture
// (a software OpenGL and its threads where there is no GPU); this takes its place.
//
// The compositor reads a buffer until it releases it, so frames alternate between buffers (a third
// is made while two are held); each buffer remembers what changed since it was last written.
#pragma once

#include <memory>

#include "device/gfx_device.h"

struct SDL_Window;
struct WaylandScreen;

struct WaylandScreenDeleter {
  void operator()(WaylandScreen* screen) const;
};
using WaylandScreenPointer = std::unique_ptr<WaylandScreen, WaylandScreenDeleter>;

// The screen of an SDL window on the Wayland driver; null on other drivers or when the compositor
// offers no shared memory. It must go before the window does.
WaylandScreenPointer MakeWaylandScreen(SDL_Window* window);

// Shows frame: its changed rectangles, or all of it when whole. False when no buffer could be had.
bool ShowOnWayland(WaylandScreen& screen, SDL_Window* window, const PresentedFrame& frame, bool whole);
