#include "window/sdl/sdl_presentation.h"

#include <algorithm>

#include "window/sdl/sdl_window_system.h"

SDL_Renderer* MakePacedRenderer(SDL_Window* window, PresentPacing& pacing) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return nullptr;
  SDL_RendererInfo info{};
  pacing.displayWaits =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  pacing.interval = WindowRefreshInterval(window);
  pacing.repaintDue = true;
  return renderer;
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

void SdlWindowSystem::WaitUnlessInput(PaceClock::duration wait) {
  const PaceClock::time_point deadline = PaceClock::now() + wait;
  const auto repaintDue = [this] {
    return std::any_of(natives_.begin(), natives_.end(), [](const Native& n) { return n.pacing.repaintDue; });
  };
  while (!HasQueuedMessages() && !repaintDue()) {
    const PaceClock::duration left = deadline - PaceClock::now();
    if (left <= PaceClock::duration::zero()) return;
    // SDL waits in whole milliseconds; rounding up keeps the last fraction from spinning.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds.count()));
    CollectInput();
  }
}
