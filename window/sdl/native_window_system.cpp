/*
 * Makes the SDL backend the native one; the caller owns it.
 */
#include "window/native_window_system.h"

#include "window/sdl/sdl_window_system.h"

std::unique_ptr<WindowSystem> MakeNativeWindowSystem() {
  return std::make_unique<SdlWindowSystem>();
}
