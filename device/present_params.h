// The present parameters the game's device is made with: window mode, the back buffer as big as the
// window's client area (size 0) in the display's format, a 16-bit depth buffer, no waiting for vsync.
#pragma once

#include "device/gfx_types.h"

GfxPresentParams WindowedPresentParams(GfxFormat backBufferFormat);
