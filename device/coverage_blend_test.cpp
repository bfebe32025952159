#include "device/coverage_blend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;

// The blend written out per pixel and channel, as the row blend must give it.
Pixel Expected(Pixel background, uint32_t coverage, uint32_t colour) {
  if (coverage == 0) return background;
  const uint32_t channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  Pixel out{};
  for (int c = 0; c < 3; ++c)
    out[c] = static_cast<uint8_t>((background[c] * (255 - coverage) + channels[c] * coverage + 127) / 255);
  return out;  // alpha 0
}

// Every coverage over every background level, for colours that make each channel's arithmetic
// differ, in rows whose lengths leave each possible remainder after groups of four pixels.
TEST(CoverageBlendTest, EveryCoverageOverEveryBackgroundMatchesThePerPixelBlend) {
  const uint32_t colours[] = {0x00FFFFFF, 0x00000000, 0x000000FF, 0x00123456, 0x00FF8001};
  for (uint32_t colour : colours) {
    for (int32_t length : {1, 3, 4, 5, 7, 256}) {
      for (uint32_t level = 0; level < 256; ++level) {
        std::vector<uint8_t> coverage(static_cast<size_t>(length));
        std::vector<Pixel> pixels(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i) {
          coverage[i] = static_cast<uint8_t>((i * 37 + level) & 0xFF);
          if (i % 5 == 0) coverage[i] = 0;  // runs with and without ink
          pixels[i] = {static_cast<uint8_t>(level), static_cast<uint8_t>(255 - level),
                       static_cast<uint8_t>(level ^ 0x5A), static_cast<uint8_t>(0x80 + i)};
        }
        std::vector<Pixel> blended = pixels;
        BlendCoverageRow(blended[0].data(), coverage.data(), length, colour);
        for (int32_t i = 0; i < length; ++i) {
          ASSERT_EQ(blended[i], Expected(pixels[i], coverage[i], colour))
              << "colour " << std::hex << colour << std::dec << ", length " << length << ", pixel " << i
              << ", coverage " << int{coverage[i]};
        }
      }
    }
  }
}

// Over a background colour the row is written whole, whatever it held: each pixel the background
// blended by its coverage (the background itself where there is none), alpha 0.
TEST(CoverageBlendTest, OverABackgroundEveryPixelIsTheBlendOfThatColour) {
  const uint32_t colours[] = {0x00FFFFFF, 0x000000FF, 0x00123456};
  const uint32_t backgrounds[] = {0x00000000, 0x00F0E0D0, 0x00FF00FF};
  for (uint32_t colour : colours) {
    for (uint32_t background : backgrounds) {
      const Pixel back{static_cast<uint8_t>(background >> 16), static_cast<uint8_t>(background >> 8),
                       static_cast<uint8_t>(background), 0};
      for (int32_t length : {1, 3, 4, 5, 7, 256}) {
        std::vector<uint8_t> coverage(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i)
          coverage[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : (i * 37 + 11) & 0xFF);
        if (length == 256)
          for (int32_t i = 0; i < 256; ++i) coverage[i] = static_cast<uint8_t>(i);
        std::vector<Pixel> pixels(static_cast<size_t>(length), Pixel{0x11, 0x22, 0x33, 0x44});
        BlendCoverageRowOver(pixels[0].data(), coverage.data(), length, colour, background);
        for (int32_t i = 0; i < length; ++i) {
          const Pixel expected = coverage[i] == 0 ? back : Expected(back, coverage[i], colour);
          ASSERT_EQ(pixels[i], expected) << "colour " << std::hex << colour << ", background " << background
                                         << std::dec << ", length " << length << ", pixel " << i;
        }
      }
    }
  }
}

TEST(CoverageBlendTest, WritesOnlyTheRow) {
  std::vector<uint8_t> pixels(4 * 9, 0x77);
  const std::vector<uint8_t> coverage(7, 255);
  BlendCoverageRow(pixels.data() + 4, coverage.data(), 7, 0x00FFFFFF);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pixels[i], 0x77);
    EXPECT_EQ(pixels[4 * 8 + i], 0x77);
  }
  EXPECT_EQ(pixels[4 * 7], 0xFF);
  EXPECT_EQ(pixels[4 * 7 + 3], 0);
}

}  // namespace
