// What the X11 tests do on the X connection of an SDL window, kept apart from the game's own headers,
// whose names Xlib's would take.
#pragma once

#include <SDL2/SDL.h>

// Has the server send the window an expose, and lets the window's connection read it in while it sends
// a request of its own, so that the event is in the connection's library and no longer on the socket.
// False where the window is not on X11.
bool ExposeAndReadInWhileSending(SDL_Window* window);
