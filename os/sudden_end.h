// The work that must still be done when the game ends in a way that skips its own exit: a lost display
// connection ends the process from inside the window system's call that found it lost. The shell
// registers the autosave here; the backend that finds the connection gone runs it, then ends the process.
#pragma once

#include <functional>

// The exit status of a game whose display connection was lost: a failure, told apart from a failed
// start (1) and a normal quit (255).
inline constexpr int kExitDisplayLost = 2;

// Replaces the work (empty: none).
void SetSuddenEndWork(std::function<void()> work);
// Runs the work once; later calls, and calls while it runs, do nothing.
void RunSuddenEndWork();
// Runs the work and ends the process at once with status, running no destructor.
[[noreturn]] void EndSuddenly(int status);
