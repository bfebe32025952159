// How the SDL2 backend puts frames on the screen: into memory the display server reads, and only the
// parts that changed. On X11 that is the window's SDL surface (shared-memory images the server copies
// from, rectangle by rectangle); on Wayland a shared-memory buffer of our own, attached to SDL's surface
// with only its changed rectangles damaged (wayland_screen.h). A frame that fits the window exactly is
// copied one to one; otherwise it is scaled where PlaceFrame puts it (sharp whole multiples, or smoothly
// into the largest box of its aspect), centred, with black around it. No renderer and no OpenGL.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "device/gfx_device.h"
#include "window/frame_placement.h"
#include "window/frame_scale.h"
#include "window/present_pacing.h"

// Pixels a window shows, in the frame's own layout (0x..RRGGBB, rows of pitch pixels).
struct ScreenPixels {
  uint32_t* pixels = nullptr;
  int32_t pitch = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// Where the frame goes in a window's pixels (PlaceFrame), kept from one present to the next.
struct ScreenLayout {
  GfxRect box{};  // empty before the first
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  FrameScale scale;  // when the box is not the frame's size: sharp or smooth as PlaceFrame says
};

// Lays a frame out in a screen of width x height; true when the layout changed (all of it is to be
// drawn again).
bool LayOutFrame(ScreenLayout& layout, int32_t frameWidth, int32_t frameHeight, int32_t width,
                 int32_t height);
// The screen rectangles the frame's changed rectangles reach, or all of the screen when whole.
void ChangedScreenRects(const ScreenLayout& layout, const PresentedFrame& frame, bool whole, int32_t width,
                        int32_t height, std::vector<GfxRect>* rects);
// Joins rectangles whose surrounding box costs the display server less than the requests it saves.
void MergeNearRects(std::vector<GfxRect>* rects);
// Draws rect of the screen from the frame: the frame, scaled where it must be, inside the box, black
// around it.
void DrawScreenRect(const ScreenLayout& layout, const PresentedFrame& frame, const ScreenPixels& screen,
                    const GfxRect& rect);

// What a window's SDL surface shows, to bring it up to date.
struct SurfaceScreen {
  ScreenLayout layout;
  std::vector<GfxRect> rects;     // the screen rectangles of one present
  std::vector<SDL_Rect> updated;  // the same, for SDL
  std::vector<uint32_t> staging;  // the screen, for a surface of another pixel format
};

// Shows frame on window's SDL surface: the frame's changed rectangles, or all of it (and the black
// around it) when whole or when the layout changed. False when the window has no surface or the
// display refused the frame.
bool ShowOnSurface(SDL_Window* window, SurfaceScreen& screen, const PresentedFrame& frame, bool whole);

// The refresh interval of the display window is on (60 Hz when the display does not say).
std::chrono::nanoseconds WindowRefreshInterval(SDL_Window* window);

// True for the window events after which the window's content must be shown again: shown, exposed,
// resized, restored or maximised, or moved to another display.
bool WindowEventNeedsRepaint(uint8_t windowEvent);
