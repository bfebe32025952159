// Frames on SDL's Wayland driver without OpenGL: shared-memory buffers of our own, each brought up to
// date only where it is behind, with only the changed rectangles damaged. SDL itself has no window
// surface on Wayland but one behind a GPU texture (a software OpenGL and its threads where there is no
// GPU); this takes its place.
//
// The buffers go to surfaces of our own laid exactly over SDL's surface, as sub-surfaces committed on
// their own (desynchronised): SDL damages all of its surface whenever the compositor calls back for a
// new frame of it, and every commit of that surface would carry the whole window's damage. They are
// horizontal strips of the window (wayland_strips.h), so that a compositor that repaints the box
// around a sub-surface's damage repaints only near what changed. SDL's surface keeps one black buffer
// of the window's size under ours, so that the compositor places, focuses and decorates the window as
// before; it is committed again only with a whole repaint (a new size, a focus change, an expose),
// together with our frame, and that commit also shows the title bar libdecor drew again. Our surfaces
// take no input: the pointer reaches SDL's surface through them, and the compositor gives the keyboard
// to SDL's. Where ours cannot be laid pixel for pixel over SDL's (no sub-surfaces, a fractional scale),
// the buffers go to SDL's surface itself.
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
