// The horizontal strips a window's frame is shown in on Wayland, each a sub-surface of its own. A
// compositor that draws a sub-surface through a transform (Weston does) repaints the box around all
// the damage a surface had since its last repaint: a frame that changes a line at the top and a row
// near the bottom would be repainted from one to the other. In strips, each strip's box holds only
// what changed in it.
#pragma once

#include <cstdint>
#include <vector>

#include "device/gfx_types.h"

struct StripRows {
  int32_t top = 0;
  int32_t height = 0;  // 0: the window has no rows left for this strip
};

// Splits a window height rows high into count strips, top to bottom: together they cover every row
// once, and each starts and ends on a whole multiple of scale rows (the compositor places sub-surfaces
// in its own units, scale pixels each). Strips past the last row are empty.
std::vector<StripRows> SplitIntoStrips(int32_t height, int32_t scale, int32_t count);

// The part of rect (window pixels) inside strip, in the strip's own pixels; empty when none.
GfxRect PartInStrip(const GfxRect& rect, const StripRows& strip);
