// How the SDL2 backend paces its presentation: a renderer that waits for the display where it can,
// the refresh interval of the display a window is on, and the window events after which a window must
// be drawn again although its frame did not change.
#pragma once

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>

#include "window/present_pacing.h"

// A renderer for window that presents in step with the display (vsync) where the driver offers it;
// pacing learns whether it does and the display's refresh interval. Null when no renderer can be made.
SDL_Renderer* MakePacedRenderer(SDL_Window* window, PresentPacing& pacing);

// The refresh interval of the display window is on (60 Hz when the display does not say).
std::chrono::nanoseconds WindowRefreshInterval(SDL_Window* window);

// True for the window events after which the window's content must be shown again: shown, exposed,
// resized, restored or maximised, or moved to another display.
bool WindowEventNeedsRepaint(uint8_t windowEvent);
