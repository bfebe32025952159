/*
 * Brings a window's SDL surface up to date with a frame. ShowOnSurface drives the work: it lays
 * the frame out, turns the frame's changes into screen rectangles, draws each one, converts it
 * where the surface has another pixel format, and passes the list to SDL. The layout outlives the
 * call, and both the rectangle search and the drawing read it, so LayOutFrame has to run before
 * them. Rectangles are half-open, and pass from frame to box to screen coordinates on the way.
 */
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

// Rectangles that do not meet give crossed edges rather than zeros: columns 0 to 10 and 20 to 30
// give left 20, right 10. Empty counts those as empty too.
GfxRect Intersect(const GfxRect& a, const GfxRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

GfxRect Offset(const GfxRect& r, int32_t x, int32_t y) {
  return {r.left + x, r.top + y, r.right + x, r.bottom + y};
}

// Does no clipping: r must already lie within the screen. The pitch counts pixels, not bytes.
void FillBlack(const ScreenPixels& screen, const GfxRect& r) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* row = screen.pixels + static_cast<ptrdiff_t>(y) * screen.pitch;
    std::fill(row + r.left, row + r.right, 0xFF000000u);
  }
}

// The frame's own layout: 32 bits, blue in the low byte; the top byte is not shown.
bool TakesFramePixels(const SDL_PixelFormat& format) {
  return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
         format.Bmask == 0x000000FFu;
}

SDL_Rect ToSdl(const GfxRect& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

bool LayOutFrame(ScreenLayout& layout, int32_t frameWidth, int32_t frameHeight, int32_t width,
                 int32_t height) {
  const FramePlacement placement = PlaceFrame(frameWidth, frameHeight, width, height);
  const GfxRect box = placement.box;
  // The frame's size is compared as well as the box, because two frame sizes can fill the same box
  // and still need different scales.
  if (SameRect(box, layout.box) && layout.frameWidth == frameWidth && layout.frameHeight == frameHeight)
    return false;
  const int32_t boxWidth = box.right - box.left;
  const int32_t boxHeight = box.bottom - box.top;
  layout.box = box;
  layout.frameWidth = frameWidth;
  layout.frameHeight = frameHeight;
  const bool oneToOne = boxWidth == frameWidth && boxHeight == frameHeight;
  // A default scale, whose boxWidth is 0, marks a one-to-one layout; ChangedScreenRects and
  // DrawScreenRect test for that.
  layout.scale = oneToOne ? FrameScale{}
                          : MakeFrameScale(frameWidth, frameHeight, boxWidth, boxHeight, !placement.sharp);
  return true;
}

void ChangedScreenRects(const ScreenLayout& layout, const PresentedFrame& frame, bool whole, int32_t width,
                        int32_t height, std::vector<GfxRect>* rects) {
  if (whole) {
    if (width > 0 && height > 0) rects->push_back({0, 0, width, height});
    return;
  }
  const GfxRect& box = layout.box;
  const bool oneToOne = layout.scale.boxWidth == 0;
  for (const GfxRect& changed : frame.changed) {
    // Clipped before scaling, so that ScaledArea is asked only about pixels the frame has.
    const GfxRect source = Intersect(changed, {0, 0, frame.width, frame.height});
    if (Empty(source)) continue;
    const GfxRect inBox = oneToOne ? source : ScaledArea(layout.scale, source);
    const GfxRect onScreen = Intersect(Offset(inBox, box.left, box.top), {0, 0, width, height});
    if (!Empty(onScreen)) rects->push_back(onScreen);
  }
  // Merging comes last because it compares screen areas, and scaling changes how far apart two
  // rectangles are.
  MergeNearRects(rects);
}

void MergeNearRects(std::vector<GfxRect>* rects) {
  // Each rectangle costs the display server a request of its own, worth some thousands of pixels
  // copied: two close ones go as the box around both when that box adds no more than that.
  constexpr int64_t kRequestPixels = 4096;
  const auto area = [](const GfxRect& r) { return int64_t{r.right - r.left} * (r.bottom - r.top); };
  // Starts over after each merge, since the grown box may now be close to a rectangle already
  // passed over. It ends because every merge removes one rectangle.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < rects->size() && !merged; ++a) {
      for (size_t b = a + 1; b < rects->size(); ++b) {
        const GfxRect& first = (*rects)[a];
        const GfxRect& second = (*rects)[b];
        const GfxRect both{std::min(first.left, second.left), std::min(first.top, second.top),
                           std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
        // Two 100x10 rectangles 20 columns apart have a 220x10 box: 2200 - 2000 = 200 extra
        // pixels, so they merge. Two 10x10 ones in opposite corners of a 100x100 box add 9800 and
        // stay apart. Duplicates give a negative result and merge.
        if (area(both) - area(first) - area(second) > kRequestPixels) continue;
        (*rects)[a] = both;
        rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
        break;
      }
    }
  }
}

void DrawScreenRect(const ScreenLayout& layout, const PresentedFrame& frame, const ScreenPixels& screen,
                    const GfxRect& rect) {
  const GfxRect& box = layout.box;
  const GfxRect area = Intersect(rect, {0, 0, screen.width, screen.height});
  if (Empty(area)) return;
  // The black bands of rect around the box.
  const GfxRect bands[] = {{area.left, area.top, area.right, std::min(area.bottom, box.top)},
                           {area.left, std::max(area.top, box.bottom), area.right, area.bottom},
                           {area.left, std::max(area.top, box.top), std::min(area.right, box.left),
                            std::min(area.bottom, box.bottom)},
                           {std::max(area.left, box.right), std::max(area.top, box.top), area.right,
                            std::min(area.bottom, box.bottom)}};
  // The top and bottom bands take the full width and the side bands only the box's rows, so no
  // pixel is filled twice. For an 800x600 area and a box from (80, 60) to (720, 540), the left
  // band is columns 0 to 80, rows 60 to 540. Bands the area does not reach come out empty.
  for (const GfxRect& band : bands) {
    if (!Empty(band)) FillBlack(screen, band);
  }
  const GfxRect inBox = Offset(Intersect(area, box), -box.left, -box.top);
  if (Empty(inBox)) return;
  uint32_t* boxPixels = screen.pixels + static_cast<ptrdiff_t>(box.top) * screen.pitch + box.left;
  if (layout.scale.boxWidth != 0) {
    ScaleArea(layout.scale, frame.pixels, frame.pitch, inBox, boxPixels, screen.pitch);
    return;
  }
  // One to one, box coordinates are frame coordinates; the clip keeps the copy from reading
  // outside the frame.
  const GfxRect source = Intersect(inBox, {0, 0, frame.width, frame.height});
  for (int32_t y = source.top; y < source.bottom; ++y) {
    std::memcpy(boxPixels + static_cast<ptrdiff_t>(y) * screen.pitch + source.left,
                frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch + source.left,
                static_cast<size_t>(source.right - source.left) * sizeof(uint32_t));
  }
}

bool ShowOnSurface(SDL_Window* window, SurfaceScreen& screen, const PresentedFrame& frame, bool whole) {
  // Fetched anew for each present, because SDL replaces the surface when the window's size
  // changes.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  // A new layout can move every pixel, so the frame's own changes no longer cover what is out of
  // date.
  if (LayOutFrame(screen.layout, frame.width, frame.height, surface->w, surface->h)) whole = true;
  // ChangedScreenRects appends, so the last present's rectangles have to go first.
  screen.rects.clear();
  ChangedScreenRects(screen.layout, frame, whole, surface->w, surface->h, &screen.rects);
  if (screen.rects.empty()) return true;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  const bool direct = TakesFramePixels(*surface->format);
  // SDL's pitch is in bytes and ScreenPixels' in pixels, hence the division; this view is used
  // only when the surface has 4-byte pixels in the frame's layout.
  ScreenPixels pixels{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
  if (!direct) {
    // Staging has the screen's coordinates but may hold old pixels; only rectangles drawn in this
    // present are converted from it.
    screen.staging.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    pixels = {screen.staging.data(), surface->w, surface->w, surface->h};
  }
  screen.updated.clear();
  for (const GfxRect& rect : screen.rects) {
    DrawScreenRect(screen.layout, frame, pixels, rect);
    if (!direct) {
      // Here the pitch stays in bytes: with 2-byte pixels and a pitch of 1600, left 10 and top 2
      // give 2 * 1600 + 10 * 2 = 3220.
      uint8_t* target = static_cast<uint8_t*>(surface->pixels) +
                        static_cast<ptrdiff_t>(rect.top) * surface->pitch +
                        static_cast<ptrdiff_t>(rect.left) * surface->format->BytesPerPixel;
      // SDL's RGB888 is a 32-bit format with an unused top byte, which matches the frame's layout.
      SDL_ConvertPixels(rect.right - rect.left, rect.bottom - rect.top, SDL_PIXELFORMAT_RGB888,
                        pixels.pixels + static_cast<ptrdiff_t>(rect.top) * pixels.pitch + rect.left,
                        pixels.pitch * 4, surface->format->format, target, surface->pitch);
    }
    screen.updated.push_back(ToSdl(rect));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return SDL_UpdateWindowSurfaceRects(window, screen.updated.data(),
                                      static_cast<int>(screen.updated.size())) == 0;
}

std::chrono::nanoseconds WindowRefreshInterval(SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window);
  // A failed query takes the same path as a display that reports a rate of 0.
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
    // Moves, closing and focus changes land here; CollectInput deals with those itself.
    default:
      return false;
  }
}
