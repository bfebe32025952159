// Changing a count of the item table (a holding or a stock). The counts have no limit but their
// 32-bit counter's own, so a change beyond either end leaves the count at that end instead of wrapping.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

constexpr int32_t AddToCount(int32_t count, int64_t change) {
  return static_cast<int32_t>(std::clamp<int64_t>(
      int64_t{count} + change, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
