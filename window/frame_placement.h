// Where the game's frame goes in a window or on a display, the same for every backend: sharp whole
// multiples where at least two fit both ways, else as large as fits, smoothed; centred, with its
// aspect kept, black around it.
#pragma once

#include <cstdint>

#include "device/gfx_types.h"

// Where a width x height picture goes inside an area of areaWidth x areaHeight: as large as fits with
// its aspect kept, centred.
GfxRect LetterboxRect(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight);

struct FramePlacement {
  GfxRect box{};       // in the area
  bool sharp = false;  // each frame pixel a square of whole pixels (the box a whole multiple of the frame)
};

// A whole multiple of the frame, sharp, when the area holds at least twice the frame in both
// directions (the largest multiple that fits); otherwise the letterbox, smoothed unless it is the
// frame's own size.
FramePlacement PlaceFrame(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight);
