#include "device/deferred_depth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/rasterizer.h"

namespace {

constexpr int64_t kRowPixels = 200;
constexpr size_t kRowBytes = (kRowPixels / 64 + 2) * 8;  // as DeferDepthClear lays out a row

std::vector<bool> BitsOf(const std::vector<uint8_t>& row) {
  std::vector<bool> bits;
  for (int64_t x = 0; x < kRowPixels; ++x) bits.push_back(PixelCovered(row.data(), x));
  return bits;
}

// Every span of every start and length up to past two word boundaries sets exactly its pixels, over
// bits already set elsewhere in the row.
TEST(DeferredDepthTest, ASpanSetsExactlyItsPixels) {
  for (int64_t x = 0; x < 140; ++x) {
    for (int64_t n = 0; x + n <= kRowPixels && n <= 140; ++n) {
      std::vector<uint8_t> row(kRowBytes, 0);
      SetCoveredSpan(row.data(), 199, 1);
      SetCoveredSpan(row.data(), x, n);
      std::vector<bool> want(kRowPixels, false);
      want[199] = true;
      for (int64_t i = x; i < x + n; ++i) want[i] = true;
      ASSERT_EQ(BitsOf(row), want) << "span " << x << " + " << n;
    }
  }
}

// A row's bits set a few at a time, from left to right, land where they belong once the row is done,
// those that straddle two words included.
TEST(DeferredDepthTest, ARowSetsItsBitsAFewAtATime) {
  for (int64_t step = 1; step <= 9; ++step) {
    for (const uint32_t bits : {0x01u, 0xA5u, 0xFFu, 0x80u}) {
      std::vector<uint8_t> row(kRowBytes, 0);
      std::vector<bool> want(kRowPixels, false);
      {
        CoveredRow covered(row.data());
        for (int64_t x = 0; x + 8 <= kRowPixels; x += step) {
          covered.Set(x, bits);
          for (int64_t i = 0; i < 8; ++i)
            if ((bits >> i) & 1) want[x + i] = true;
        }
      }  // the last word is stored as the row goes
      ASSERT_EQ(BitsOf(row), want) << "every " << step << " pixels, bits " << bits;
    }
  }
}

// An owed clear leaves the buffer alone until it is made real: then covered pixels read 0 and the rest
// the clear's value, on rows that are no whole number of words, and the bits start cleared.
TEST(DeferredDepthTest, MakingTheClearRealWritesZeroWhereCoveredAndTheValueElsewhere) {
  constexpr int32_t kWidth = 70, kHeight = 3;
  std::vector<uint16_t> depth(kWidth * kHeight, 0x1234);
  std::vector<uint32_t> colour(kWidth * kHeight, 0);
  DeferredDepth deferred;
  deferred.covered.assign(1000, 0xFF);  // what an earlier clear of another size left
  DeferDepthClear(deferred, kWidth, kHeight, 0xBEEF);
  EXPECT_TRUE(deferred.active);
  EXPECT_EQ(depth[0], 0x1234) << "nothing written while owed";
  uint8_t* bits = CoveredBits(deferred);
  SetCoveredSpan(bits + 1 * deferred.bytesPerRow, 63, 3);
  SetCoveredSpan(bits + 2 * deferred.bytesPerRow, 69, 1);
  const RasterTarget target{colour.data(), depth.data(), kWidth, kHeight, true, &deferred};
  MakeDepthReal(deferred, target);
  EXPECT_FALSE(deferred.active);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool covered = (y == 1 && x >= 63 && x <= 65) || (y == 2 && x == 69);
      ASSERT_EQ(depth[y * kWidth + x], covered ? 0 : 0xBEEF) << x << ", " << y;
    }
  }
  depth.assign(depth.size(), 7);
  MakeDepthReal(deferred, target);
  EXPECT_EQ(depth[0], 7) << "paid once";
}

}  // namespace
