/*
 * Records a depth clear in a few fields and writes its values into the depth buffer only when
 * asked, so the clear itself makes no pass over the pixels.
 */
#include "device/deferred_depth.h"

#include "device/rasterizer.h"

void MakeDepthReal(DeferredDepth& deferred, const RasterTarget& target) {
  if (!deferred.active) return;
  deferred.active = false;
  if (target.depth == nullptr) return;
  const uint8_t* covered = CoveredBits(deferred);
  for (int32_t y = 0; y < target.height; ++y) {
    const uint8_t* bits = covered + static_cast<size_t>(y) * deferred.bytesPerRow;
    uint16_t* row = target.depth + static_cast<size_t>(y) * target.width;
    for (int32_t x = 0; x < target.width; ++x) row[x] = PixelCovered(bits, x) ? 0 : deferred.clearValue;
  }
}

void DeferDepthClear(DeferredDepth& deferred, int32_t width, int32_t height, uint16_t value) {
  deferred.active = true;
  deferred.clearValue = value;
  // A width of 70 gives 70 / 64 + 2 = 3 words, so 24 bytes a row.
  deferred.bytesPerRow = (static_cast<size_t>(width) / 64 + 2) * 8;
  deferred.coveredRows = height;
  deferred.coveredZeroOwed = true;
}
