// Game controllers through SDL's game-controller API, for the SDL2 backend: opened when plugged in
// (those already there arrive as plugged in at start), closed when unplugged. The d-pad and the left
// stick are the arrow keys, the south button (A) is Z, the east button (B) is X and Start is Enter;
// nothing on a controller quits. A held direction repeats as a held key of the keyboard does
// (keyboard_repeat.h).
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "window/controller_keys.h"

struct SdlGameControllers {
  bool started = false;
  std::vector<SDL_GameController*> open;
  PadKeyState keys;
};

// Starts SDL's game-controller subsystem; false (and no controllers) when it cannot start.
bool StartGameControllers(SdlGameControllers& controllers);
// Closes every controller; SDL_Quit stops the subsystem.
void CloseGameControllers(SdlGameControllers& controllers);

// Handles a controller event: true when it was one. Appends the key changes it makes.
bool HandleControllerEvent(SdlGameControllers& controllers, const SDL_Event& event, uint64_t nowMs,
                           std::vector<PadKeyEvent>* events);
