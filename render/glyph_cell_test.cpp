#include "render/glyph_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;

Pixel Whitened(Pixel p) {
  const int32_t s = p[0] + p[1] + p[2];
  return s == 0 ? p : Pixel{255, 255, 255, static_cast<uint8_t>(s / 3)};
}

Pixel Ink(int32_t sum, uint8_t alpha) {
  return {static_cast<uint8_t>(std::min(sum, 255)), static_cast<uint8_t>(std::clamp(sum - 255, 0, 255)),
          static_cast<uint8_t>(std::clamp(sum - 510, 0, 255)), alpha};
}

// Rows with every sum of blue, green and red from 1 to 765, alpha bytes set, in widths that leave each
// remainder after groups of four, ink placed so that the last inked pixel falls in each position of a
// group.
TEST(GlyphCellTest, WhitensEveryInkLevelAndFindsTheLastInkedPixel) {
  for (int32_t width : {1, 2, 3, 4, 5, 6, 7, 8, 24, 27}) {
    for (int32_t lastInk = -1; lastInk < width; ++lastInk) {
      for (int32_t sum = 1; sum <= 765; ++sum) {
        std::vector<Pixel> pixels(static_cast<size_t>(width), Pixel{0, 0, 0, 0x42});
        for (int32_t i = 0; i <= lastInk; ++i) {
          if (i != lastInk && i % 3 != 0) continue;  // gaps without ink before the last one
          pixels[i] = Ink(i == lastInk ? sum : (sum * 7 + i) % 765 + 1, static_cast<uint8_t>(i));
        }
        std::vector<Pixel> whitened = pixels;
        ASSERT_EQ(WhitenInkedPixels(whitened[0].data(), 0, width, 1), lastInk)
            << "width " << width << ", sum " << sum;
        for (int32_t i = 0; i < width; ++i)
          ASSERT_EQ(whitened[i], Whitened(pixels[i]))
              << "width " << width << ", pixel " << i << ", sum " << sum;
        if (lastInk < 0) break;  // a blank row has no sum to vary
      }
    }
  }
}

// A block inside a larger picture, walked bottom-up: only the block changes, and the largest inked
// column comes from whichever row holds it.
TEST(GlyphCellTest, WalksTheBlockRowsAndTouchesNothingBeside) {
  constexpr int32_t kPictureWidth = 12, kPictureHeight = 6;
  std::vector<Pixel> picture(kPictureWidth * kPictureHeight, Pixel{0, 0, 0, 0});
  for (int32_t i = 0; i < kPictureWidth * kPictureHeight; ++i) picture[i] = Ink(i * 11 % 766, 7);
  const std::vector<Pixel> before = picture;
  // The block: columns 2 to 8 of memory rows 4, 3 and 2, top row first.
  constexpr int32_t kLeft = 2, kWidth = 7, kTopRow = 4, kHeight = 3;
  picture[kTopRow * kPictureWidth + kLeft + 6] = Pixel{0, 0, 0, 9};        // last column blank in the top row
  picture[(kTopRow - 2) * kPictureWidth + kLeft + 6] = Pixel{0, 0, 1, 9};  // but inked in the bottom row
  const std::vector<Pixel> marked = picture;
  const int64_t step = -int64_t{kPictureWidth} * 4;
  EXPECT_EQ(WhitenInkedPixels(picture[kTopRow * kPictureWidth + kLeft].data(), step, kWidth, kHeight), 6);
  for (int32_t row = 0; row < kPictureHeight; ++row) {
    for (int32_t x = 0; x < kPictureWidth; ++x) {
      const size_t i = static_cast<size_t>(row * kPictureWidth + x);
      const bool inBlock = x >= kLeft && x < kLeft + kWidth && row <= kTopRow && row > kTopRow - kHeight;
      EXPECT_EQ(picture[i], inBlock ? Whitened(marked[i]) : before[i]) << x << "," << row;
    }
  }
}

}  // namespace
