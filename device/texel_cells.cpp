/*
 * Looks rectangles of texels up in a map of packed copies, making a copy on the first request and
 * handing out the stored one after that. Changed drops the copies whose rows were written, and
 * Cell empties the map when a new copy would pass the byte limit; both keep bytes_ in step with
 * the map. Neither texels nor textureWidth is part of the key, so one object serves one texture.
 */
#include "device/texel_cells.h"

#include <cstring>

#include "device/device_checks.h"

namespace {

// More than any screen's characters take: past it, the copies start over.
constexpr size_t kMostBytes = size_t{8} << 20;

}  // namespace

const uint32_t* TexelCells::Cell(const uint32_t* texels, int32_t textureWidth, int32_t left, int32_t top,
                                 int32_t width, int32_t height) {
  // Sixteen bits for each number: left 3, top 2, width 8 and height 16 give 0x0003000200080010.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint16_t>(left)) << 48) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(top)) << 32) |
                       (static_cast<uint64_t>(static_cast<uint16_t>(width)) << 16) |
                       static_cast<uint16_t>(height);
  auto found = copies_.find(key);
  if (found != copies_.end()) {
    if constexpr (kDeviceChecks) {
      for (int32_t j = 0; j < height; ++j) {
        CheckDeviceRule(std::memcmp(found->second.texels.data() + static_cast<size_t>(j) * width,
                                    texels + static_cast<size_t>(top + j) * textureWidth + left,
                                    static_cast<size_t>(width) * 4) == 0,
                        "a packed copy of texels holds the texels it was copied from");
      }
    }
    return found->second.texels.data();
  }
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Tested before the insert, so that clearing cannot drop the copy about to be returned.
  if (bytes_ + count * 4 > kMostBytes) {
    copies_.clear();
    bytes_ = 0;
  }
  Copy& copy = copies_[key];
  copy.top = top;
  copy.bottom = top + height;
  copy.texels.resize(count);
  for (int32_t j = 0; j < height; ++j) {
    std::memcpy(copy.texels.data() + static_cast<size_t>(j) * width,
                texels + static_cast<size_t>(top + j) * textureWidth + left, static_cast<size_t>(width) * 4);
  }
  bytes_ += count * 4;
  return copy.texels.data();
}

void TexelCells::Changed(int32_t top, int32_t bottom) {
  for (auto at = copies_.begin(); at != copies_.end();) {
    // Half-open ranges: a copy of rows 4 to 7 has bottom 8, so Changed(8, 10) keeps it.
    if (at->second.top < bottom && top < at->second.bottom) {
      bytes_ -= at->second.texels.size() * 4;
      at = copies_.erase(at);
    } else {
      ++at;
    }
  }
}
