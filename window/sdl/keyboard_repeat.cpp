#include "window/sdl/keyboard_repeat.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/XKBlib.h>

KeyRepeatTiming KeyboardRepeat(SDL_Window* window) {
  KeyRepeatTiming timing;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return timing;
  }
  unsigned int delay = 0;
  unsigned int interval = 0;
  if (XkbGetAutoRepeatRate(info.info.x11.display, XkbUseCoreKbd, &delay, &interval) && delay > 0 &&
      interval > 0) {
    timing = {delay, interval};
  }
  return timing;
}
