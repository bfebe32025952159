// The game's exit statuses: a normal quit ends with -1 (255 to the shell), a start that fails (no
// display, no window, no device, an argument the game does not take) with 1, so that a script can
// tell the two apart. A game whose display connection is lost ends with kExitDisplayLost
// (os/sudden_end.h), after its autosave.
#pragma once

#include <cstdint>

constexpr int32_t kExitStatus = -1;
constexpr int32_t kExitStartFailed = 1;
