#include "render/glyph_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;

// Rows of pixels with every sum of blue, green and red from 0 to 765, alpha bytes set, in lengths that
// leave each remainder after groups of four, ink placed so that the last inked pixel falls in each
// position of a group.
TEST(GlyphCellTest, WhitensEveryInkLevelAndFindsTheLastInkedPixel) {
  for (int32_t length : {1, 2, 3, 4, 5, 6, 7, 8, 24, 27}) {
    for (int32_t lastInk = -1; lastInk < length; ++lastInk) {
      for (int32_t sum = 1; sum <= 765; sum += 1) {
        std::vector<Pixel> pixels(static_cast<size_t>(length), Pixel{0, 0, 0, 0x42});
        for (int32_t i = 0; i <= lastInk; ++i) {
          if (i != lastInk && i % 3 != 0) continue;  // gaps without ink before the last one
          const int32_t value = i == lastInk ? sum : (sum * 7 + i) % 765 + 1;
          pixels[i] = {static_cast<uint8_t>(std::min(value, 255)),
                       static_cast<uint8_t>(std::clamp(value - 255, 0, 255)),
                       static_cast<uint8_t>(std::clamp(value - 510, 0, 255)), static_cast<uint8_t>(i)};
        }
        std::vector<Pixel> whitened = pixels;
        ASSERT_EQ(WhitenInkedPixels(whitened[0].data(), length), lastInk)
            << "length " << length << ", sum " << sum;
        for (int32_t i = 0; i < length; ++i) {
          const int32_t s = pixels[i][0] + pixels[i][1] + pixels[i][2];
          const Pixel expected = s == 0 ? pixels[i] : Pixel{255, 255, 255, static_cast<uint8_t>(s / 3)};
          ASSERT_EQ(whitened[i], expected) << "length " << length << ", pixel " << i << ", sum " << s;
        }
        if (lastInk < 0) break;  // a blank row has no sum to vary
      }
    }
  }
}

}  // namespace
