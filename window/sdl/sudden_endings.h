// Endings the game does not choose, turned into ones that keep the play: signals that would kill the
// process at once become SDL's quit event, and a lost X connection runs the autosave before the
// process ends (os/sudden_end.h).
#pragma once

// SIGHUP (a closed terminal) and SIGQUIT end the game as SIGTERM does, through SDL's quit event: the
// autosave, then status 255. A signal the game was started with ignored (nohup) stays ignored. Call
// after SDL's video has started, which installs the SIGTERM handler these go to.
void ForwardEndingSignals();

struct SDL_Window;

// When the connection to the X server breaks (the server ended, the session closed), the player is
// told, the play is kept and the process ends with kExitDisplayLost, instead of Xlib's silent exit(1).
void CatchLostX11Connection();

// Whether SDL's quit event came from a broken Wayland connection (the compositor ended): SDL sends it
// then, as it does for a request to quit. window is any window of the game's.
bool WaylandConnectionBroken(SDL_Window* window);

// Tells the player that the display went away, keeps the play and ends the process with
// kExitDisplayLost.
[[noreturn]] void EndForLostDisplay();
