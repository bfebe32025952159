/*
 * Builds the Win32 window system that the program runs on natively.
 */
#include "window/native_window_system.h"

#include "window/win32/win32_window_system.h"

std::unique_ptr<WindowSystem> MakeNativeWindowSystem() {
  return std::make_unique<Win32WindowSystem>();
}
