// How the SDL2 backend puts frames on the screen: through the window's surface, where SDL keeps the
// window's pixels in memory the display server reads (shared-memory images on X11), and only the parts
// that changed. A frame that fits the window exactly is copied one to one; otherwise it is scaled where
// PlaceFrame puts it (sharp whole multiples, or smoothly into the largest box of its aspect), centred,
// with black around it. No renderer and no OpenGL.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "device/gfx_device.h"
#include "window/frame_placement.h"
#include "window/frame_scale.h"
#include "window/present_pacing.h"

// What a window's surface shows, to bring it up to date.
struct SurfaceScreen {
  GfxRect box{};  // where the frame went last, in the surface; empty before the first
  FrameScale scale;
  std::vector<SDL_Rect> updated;  // the surface rectangles of one present
  std::vector<uint32_t> staging;  // scaled pixels for a surface of another pixel format
};

// Shows frame on window's surface: the frame's changed rectangles, or all of it (and the black around
// it) when whole or when the box moved. False when the window has no surface or the display refused it.
bool ShowOnSurface(SDL_Window* window, SurfaceScreen& screen, const PresentedFrame& frame, bool whole);

// The refresh interval of the display window is on (60 Hz when the display does not say).
std::chrono::nanoseconds WindowRefreshInterval(SDL_Window* window);

// True for the window events after which the window's content must be shown again: shown, exposed,
// resized, restored or maximised, or moved to another display.
bool WindowEventNeedsRepaint(uint8_t windowEvent);
