// How a held key of the keyboard repeats, asked of the display where it tells (X11: the server's auto-
// repeat). Wayland leaves the keyboard's repeat to the toolkit, which keeps it to itself; there, and
// wherever the display does not say, it is the usual half second, then thirty a second.
#pragma once

#include "window/controller_keys.h"

struct SDL_Window;

KeyRepeatTiming KeyboardRepeat(SDL_Window* window);
