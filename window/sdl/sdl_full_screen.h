// Full screen through the window manager, and finding out whether it happened.
//
// SDL reports a window that asked for desktop full screen as display-sized at once, whatever became of
// the request. On X11 only a window manager honours it, so the window's size is read back from the X
// server; without a window manager, or with one that refuses, the request is withdrawn and the caller
// covers the display itself. On other drivers the compositor decides and SDL's own size is its answer.
#pragma once

struct SDL_Window;

// Asks for desktop full screen on the window's display and waits a bounded time for the window to
// cover it. False, with the request withdrawn, when it did not.
bool EnterManagedFullScreen(SDL_Window* window);

// Leaves the window manager's full screen and waits a bounded time until the manager has put the
// window back with its frame, so that a position set next is measured against the frame the window
// really has (set at once, it would be placed as if the window still had none).
void LeaveManagedFullScreen(SDL_Window* window);
