// The SDL backend's tests on SDL's display-less video driver: the game's window on a real
// SdlWindowSystem, and the events a desktop sends to a window, pushed into SDL's queue.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "window/sdl/sdl_window_system.h"

inline intptr_t PlainWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefaultWindowProc(window, message, wParam, lParam);
}

// A key as a US keyboard has it, unless its place (scan code) is given.
inline void PushSdlKey(SDL_Window* window, uint32_t type, SDL_Keycode key, bool repeat = false,
                       SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = SDL_GetWindowID(window);
  event.key.keysym.sym = key;
  event.key.keysym.scancode = place != SDL_SCANCODE_UNKNOWN ? place : SDL_GetScancodeFromKey(key);
  event.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&event);
}

// A window event (SDL_WINDOWEVENT_MOVED with its position, SDL_WINDOWEVENT_CLOSE...) for WINDOW.
inline void PushSdlWindowEvent(SDL_Window* window, uint8_t event, int32_t data1 = 0, int32_t data2 = 0) {
  SDL_Event sdlEvent{};
  sdlEvent.type = SDL_WINDOWEVENT;
  sdlEvent.window.event = event;
  sdlEvent.window.windowID = SDL_GetWindowID(window);
  sdlEvent.window.data1 = data1;
  sdlEvent.window.data2 = data2;
  SDL_PushEvent(&sdlEvent);
}

// SDL's display-less video driver, asked for while this lives. A fixture's member made before its window
// system and gone after it.
class DummyVideoDriver {
 public:
  DummyVideoDriver() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  ~DummyVideoDriver() { unsetenv("SDL_VIDEODRIVER"); }
  DummyVideoDriver(const DummyVideoDriver&) = delete;
  DummyVideoDriver& operator=(const DummyVideoDriver&) = delete;
};

// The game's window, its client 800x600 at (40, 30), on the display-less driver.
class SdlGameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = std::make_unique<SdlWindowSystem>();
    WindowClass windowClass;
    windowClass.procedure = &PlainWindowProc;
    windowClass.className = u"BrindlewoodGame";
    ASSERT_TRUE(windows->RegisterWindowClass(windowClass));
    const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 800, 600}, kStyleGameWindow);
    window = windows->CreateWindow(u"BrindlewoodGame", u"こもれびや", kStyleGameWindow, 40, 30,
                                   outer.right - outer.left, outer.bottom - outer.top, nullptr);
    ASSERT_NE(window, nullptr);
    native = windows->NativeWindow(window);
    ASSERT_NE(native, nullptr);
  }

  void TearDown() override { windows.reset(); }

  DummyVideoDriver driver;
  std::unique_ptr<SdlWindowSystem> windows;
  WindowHandle window = nullptr;
  SDL_Window* native = nullptr;
};
