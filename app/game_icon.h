// The game's own icon for its window, made at build time from assets/icon/komorebiya-64.png.
#pragma once

#include "window/window_system.h"

WindowIcon GameIcon();
