// The pixels of a drawing context, as both text-raster backends reach them: a solid fill and the copy
// of a rectangle from one context to another are the same pixel work whoever draws the text.
#pragma once

#include <algorithm>
#include <cstdint>

#include "device/drawing_context.h"

inline constexpr int32_t kBytesPerPixel = 4;

// The pixel in column x of picture row row (row 0 at the top, whatever the memory order).
inline uint8_t* PixelAt(const PixelTarget& target, int32_t x, int32_t row) {
  const int32_t memoryRow = target.bottomUp ? target.height - 1 - row : row;
  return target.bits + static_cast<int64_t>(memoryRow) * target.pitch +
         static_cast<int64_t>(x) * kBytesPerPixel;
}

// A half-open run of columns or rows.
struct Span {
  int32_t begin;
  int32_t end;
};

// [begin, end) cut to [0, size).
inline Span Clip(int32_t begin, int32_t end, int32_t size) {
  return {std::max(begin, 0), std::min(end, size)};
}

// A context with pixels to draw into.
inline bool HasPixels(const DrawingContext* context) {
  return context != nullptr && context->target.bits != nullptr && context->target.width > 0 &&
         context->target.height > 0;
}
