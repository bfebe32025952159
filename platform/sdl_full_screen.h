// Full screen through the window manager, and finding out whether it happened.
//
// SDL reports a window that asked for desktop full screen as display-sized at once, whatever became of
// the request. On X11 only a window manager honours it, so the window's size is read back from the X
// server; without a window manager, or with one that refuses, the request is withdrawn and the caller
// covers the display itself. On other drivers the compositor decides and SDL's own size is its answer.
#pragma once

struct SDL_Window;

// Asks for desktop full screen on the window's display and waits a bounded time for the window to
// cover it. False, with the request withdrawn, when it did not. Leaving is SDL_SetWindowFullscreen
// with 0: the window manager puts the window back as it was.
bool EnterManagedFullScreen(SDL_Window* window);
