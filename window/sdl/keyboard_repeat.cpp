/*
 * Asks the X server for its auto-repeat delay and interval, and keeps KeyRepeatTiming's defaults
 * off X11, when the query fails or when either value is zero.
 */
#include "window/sdl/keyboard_repeat.h"

#include <SDL2/SDL.h>
#include <X11/XKBlib.h>

#include "window/sdl/native_window_info.h"

KeyRepeatTiming KeyboardRepeat(SDL_Window* window) {
  KeyRepeatTiming timing;
  SDL_SysWMinfo info;
  if (!NativeWindowInfo(window, SDL_SYSWM_X11, &info)) return timing;
  unsigned int delay = 0;
  unsigned int interval = 0;
  if (XkbGetAutoRepeatRate(info.info.x11.display, XkbUseCoreKbd, &delay, &interval) && delay > 0 &&
      interval > 0) {
    timing = {delay, interval};
  }
  return timing;
}
