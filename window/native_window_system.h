// The window system of the machine the game runs on, for the program's entry: each backend folder
// (window/sdl) defines it, and the build links the one of its platform.
#pragma once

#include <memory>

#include "window/window_system.h"

std::unique_ptr<WindowSystem> MakeNativeWindowSystem();
