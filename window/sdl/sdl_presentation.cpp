#include "window/sdl/sdl_presentation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

bool Empty(const GfxRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

bool SameRect(const GfxRect& a, const GfxRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

GfxRect Clipped(const GfxRect& r, int32_t width, int32_t height) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, width), std::min(r.bottom, height)};
}

SDL_Rect ToSdl(const GfxRect& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The frame's own layout: 32 bits, blue in the low byte; the top byte is not shown.
bool TakesFramePixels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
         format.Bmask == 0x000000FFu;
}

uint32_t* SurfaceRow(SDL_Surface* surface, int32_t y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                     static_cast<ptrdiff_t>(y) * surface->pitch);
}

// Copies a rectangle of pixels rows of 0xAARRGGBB (rows of pitch pixels) to the surface at (x, y).
void CopyToSurface(SDL_Surface* surface, const uint32_t* pixels, int32_t pitch, int32_t width, int32_t height,
                   int32_t x, int32_t y) {
  if (TakesFramePixels(*surface->format)) {
    for (int32_t row = 0; row < height; ++row) {
      std::memcpy(SurfaceRow(surface, y + row) + x, pixels + static_cast<ptrdiff_t>(row) * pitch,
                  static_cast<size_t>(width) * sizeof(uint32_t));
    }
    return;
  }
  uint8_t* target = static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch +
                    static_cast<ptrdiff_t>(x) * surface->format->BytesPerPixel;
  SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, pixels, pitch * 4, surface->format->format,
                    target, surface->pitch);
}

// The black bands of the surface outside box.
void AddBorders(SDL_Surface* surface, const GfxRect& box, std::vector<SDL_Rect>* updated) {
  const GfxRect bands[] = {{0, 0, surface->w, box.top},
                           {0, box.bottom, surface->w, surface->h},
                           {0, box.top, box.left, box.bottom},
                           {box.right, box.top, surface->w, box.bottom}};
  for (const GfxRect& band : bands) {
    if (Empty(band)) continue;
    const SDL_Rect rect = ToSdl(band);
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
    updated->push_back(rect);
  }
}

}  // namespace

bool ShowOnSurface(SDL_Window* window, SurfaceScreen& screen, const PresentedFrame& frame, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  const FramePlacement placement = PlaceFrame(frame.width, frame.height, surface->w, surface->h);
  const GfxRect box = placement.box;
  const int32_t boxWidth = box.right - box.left;
  const int32_t boxHeight = box.bottom - box.top;
  const bool oneToOne = boxWidth == frame.width && boxHeight == frame.height;
  if (!SameRect(box, screen.box) || screen.scale.frameWidth != frame.width ||
      screen.scale.frameHeight != frame.height) {
    whole = true;
    screen.box = box;
    screen.scale = oneToOne
                       ? FrameScale{}
                       : MakeFrameScale(frame.width, frame.height, boxWidth, boxHeight, !placement.sharp);
    screen.scale.frameWidth = frame.width;
    screen.scale.frameHeight = frame.height;
  }
  if (boxWidth <= 0 || boxHeight <= 0) return true;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  screen.updated.clear();
  if (whole) AddBorders(surface, box, &screen.updated);
  const GfxRect all{0, 0, frame.width, frame.height};
  const std::span<const GfxRect> changed = whole ? std::span<const GfxRect>(&all, 1) : frame.changed;
  const bool direct = TakesFramePixels(*surface->format);
  for (const GfxRect& dirty : changed) {
    const GfxRect source = Clipped(dirty, frame.width, frame.height);
    if (Empty(source)) continue;
    if (oneToOne) {
      CopyToSurface(surface, frame.pixels + static_cast<ptrdiff_t>(source.top) * frame.pitch + source.left,
                    frame.pitch, source.right - source.left, source.bottom - source.top,
                    box.left + source.left, box.top + source.top);
      screen.updated.push_back(ToSdl(
          {box.left + source.left, box.top + source.top, box.left + source.right, box.top + source.bottom}));
      continue;
    }
    const GfxRect area = ScaledArea(screen.scale, source);
    if (Empty(area)) continue;
    if (direct) {
      ScaleArea(screen.scale, frame.pixels, frame.pitch, area, SurfaceRow(surface, box.top) + box.left,
                surface->pitch / 4);
    } else {
      screen.staging.resize(static_cast<size_t>(boxWidth) * static_cast<size_t>(boxHeight));
      ScaleArea(screen.scale, frame.pixels, frame.pitch, area, screen.staging.data(), boxWidth);
      CopyToSurface(surface, screen.staging.data() + static_cast<ptrdiff_t>(area.top) * boxWidth + area.left,
                    boxWidth, area.right - area.left, area.bottom - area.top, box.left + area.left,
                    box.top + area.top);
    }
    screen.updated.push_back(
        ToSdl({box.left + area.left, box.top + area.top, box.left + area.right, box.top + area.bottom}));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (screen.updated.empty()) return true;
  return SDL_UpdateWindowSurfaceRects(window, screen.updated.data(),
                                      static_cast<int>(screen.updated.size())) == 0;
}

std::chrono::nanoseconds WindowRefreshInterval(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return RefreshInterval(0);
  return RefreshInterval(mode.refresh_rate);
}

bool WindowEventNeedsRepaint(uint8_t windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      return true;
    default:
      return false;
  }
}
