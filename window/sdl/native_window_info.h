// SDL's record of a window as its display system knows it (the X11 display and window, the Wayland
// display and surface), for the few calls the game makes to that system itself.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

// Fills info and says true when the window is on the display system named.
inline bool NativeWindowInfo(SDL_Window* window, SDL_SYSWM_TYPE subsystem, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return window != nullptr && SDL_GetWindowWMInfo(window, info) == SDL_TRUE && info->subsystem == subsystem;
}
