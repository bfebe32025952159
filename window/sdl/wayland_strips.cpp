/*
 * Divides a height into equal strips by rounding up, and clips window rectangles to one strip.
 */
#include "window/sdl/wayland_strips.h"

#include <algorithm>

std::vector<StripRows> SplitIntoStrips(int32_t height, int32_t scale, int32_t count) {
  std::vector<StripRows> strips(static_cast<size_t>(std::max(count, 0)));
  if (height <= 0 || scale <= 0 || count <= 0) return strips;
  // Both divisions round up: 1202 rows at scale 2 make 601 units, 76 to each of 8 strips, so 152
  // rows each and 138 in the last.
  const int32_t units = (height + scale - 1) / scale;
  const int32_t unitsEach = (units + count - 1) / count;
  for (int32_t i = 0; i < count; ++i) {
    // Clamping leaves strips past the end at top == height with no rows.
    const int32_t top = std::min(i * unitsEach * scale, height);
    const int32_t bottom = std::min((i + 1) * unitsEach * scale, height);
    strips[static_cast<size_t>(i)] = {top, bottom - top};
  }
  return strips;
}

GfxRect PartInStrip(const GfxRect& rect, const StripRows& strip) {
  const int32_t top = std::max(rect.top, strip.top);
  const int32_t bottom = std::min(rect.bottom, strip.top + strip.height);
  // Without this, a rect outside the strip would come out with negative height.
  if (bottom <= top || rect.right <= rect.left) return {};
  return {rect.left, top - strip.top, rect.right, bottom - strip.top};
}
