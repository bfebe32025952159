/*
 * Places the frame in integer arithmetic, with PlaceFrame trying whole multiples first and leaving
 * every other size to LetterboxRect.
 */
#include "window/frame_placement.h"

#include <algorithm>

GfxRect LetterboxRect(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight) {
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {0, 0, areaWidth, areaHeight};
  // Cross-multiplying compares the aspects without rounding, in 64 bits so the products cannot
  // overflow. For 800x600 in 1920x1080, 1152000 > 864000: the height fills the area and the width
  // becomes 864000 / 600 = 1440.
  const int64_t byWidth = int64_t{areaWidth} * height;
  const int64_t byHeight = int64_t{areaHeight} * width;
  int32_t targetWidth = areaWidth;
  int32_t targetHeight = areaHeight;
  if (byWidth > byHeight) {
    targetWidth = static_cast<int32_t>(byHeight / height);
  } else {
    targetHeight = static_cast<int32_t>(byWidth / width);
  }
  const int32_t left = (areaWidth - targetWidth) / 2;
  const int32_t top = (areaHeight - targetHeight) / 2;
  return {left, top, left + targetWidth, top + targetHeight};
}

FramePlacement PlaceFrame(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight) {
  if (width > 0 && height > 0) {
    // The tighter direction decides: 3840x1200 holds 800x600 four times across but twice down,
    // giving 2.
    const int32_t multiple = std::min(areaWidth / width, areaHeight / height);
    if (multiple >= 2) {
      const int32_t left = (areaWidth - multiple * width) / 2;
      const int32_t top = (areaHeight - multiple * height) / 2;
      return {{left, top, left + multiple * width, top + multiple * height}, true};
    }
  }
  const GfxRect box = LetterboxRect(width, height, areaWidth, areaHeight);
  return {box, box.right - box.left == width && box.bottom - box.top == height};
}
