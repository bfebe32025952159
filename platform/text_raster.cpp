// PLACEHOLDER until the text rasterizer lands.
#include "platform/text_raster.h"

int32_t GetDeviceCaps(DrawingContext*, int32_t index) { return index == kLogPixelsY ? 96 : 0; }
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  // 64 bits hold the product of any two 32-bit values, so nothing overflows before the division.
  const int64_t product = static_cast<int64_t>(number) * numerator;
  const int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  // Half the divisor moves the product away from zero before the truncating division: 11 * 96 / 72
  // gives (1056 + 36) / 72 = 15.
  const int64_t rounded = ((product < 0) != (denominator < 0)) ? (product - (product < 0 ? half : -half)) / denominator
                                                               : (product + (product < 0 ? -half : half)) / denominator;
  return static_cast<int32_t>(rounded);
}
