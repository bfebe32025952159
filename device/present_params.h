// The present parameters the game's device is made with: window mode, the back buffer as big as the
// window's client area (size 0) in the display's format, a 16-bit depth buffer, no waiting for vsync.
#pragma once

#include "device/gfx_device.h"
#include "device/gfx_types.h"

GfxPresentParams WindowedPresentParams(GfxFormat backBufferFormat);

// Whether a format is one a back buffer or a texture can have.
bool IsTargetFormat(GfxFormat format);

// Checks present parameters and fills in what the caller left to the device (a zero window-mode
// size, an unknown back-buffer format, a zero buffer count). False when they cannot be met.
bool CompletePresentParams(GfxPresenter* presenter, WindowHandle window, GfxPresentParams* params);
