/*
 * Checks frame scaling at three levels: blue values worked out by hand for a two-pixel frame,
 * partial updates against a full rescale, and each box pixel against a plain byte-by-byte blend.
 * The last check takes its pixel positions and weights from the FrameScale under test, so it
 * covers the blending and not the choice of positions. The positions themselves are pinned by the
 * hand-worked values of the first.
 */
#include "window/frame_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Both pictures are tightly packed here, so each pitch is simply the picture's width.
std::vector<uint32_t> ScaleWhole(const FrameScale& scale, const std::vector<uint32_t>& frame) {
  std::vector<uint32_t> box(static_cast<size_t>(scale.boxWidth * scale.boxHeight));
  ScaleArea(scale, frame.data(), scale.frameWidth, {0, 0, scale.boxWidth, scale.boxHeight}, box.data(),
            scale.boxWidth);
  return box;
}

TEST(FrameScaleTest, SmoothBlendsAtPixelCentresAndSharpRepeats) {
  // The two pixels differ in the blue byte alone, so that byte shows how much of the second pixel
  // was mixed in.
  const std::vector<uint32_t> frame = {0xFF000000, 0xFF0000FF};  // black, blue
  const auto blues = [](const std::vector<uint32_t>& box) {
    std::vector<uint32_t> blue;
    for (const uint32_t pixel : box) blue.push_back(pixel & 0xFF);
    return blue;
  };
  // Column 2 sits at 5 * 2 * 256 / 16 - 128 = 32, a weight of 32 out of 256, and 255 * 32 / 256 is
  // cut to 31. The columns at either end are held to the edge pixels.
  EXPECT_EQ(blues(ScaleWhole(MakeFrameScale(2, 1, 8, 1, true), frame)),
            (std::vector<uint32_t>{0, 0, 31, 95, 159, 223, 255, 255}));
  // Column 2 reads pixel 10 / 12 = 0 and column 3 reads 14 / 12 = 1.
  EXPECT_EQ(blues(ScaleWhole(MakeFrameScale(2, 1, 6, 1, false), frame)),
            (std::vector<uint32_t>{0, 0, 0, 255, 255, 255}));
  for (const uint32_t pixel : ScaleWhole(MakeFrameScale(2, 1, 8, 3, true), frame))
    EXPECT_EQ(pixel >> 24, 0xFFu) << "alpha stays whole";
}

// Scaling again only what reads a changed rectangle leaves the box as scaling the whole new frame
// would, enlarged, shrunk, smooth and sharp, for rectangles at the edges and inside.
TEST(FrameScaleTest, RescalingTheChangedAreaEqualsRescalingEverything) {
  struct Case {
    int32_t frameWidth, frameHeight, boxWidth, boxHeight;
    bool smooth;
  };
  // In order: enlarged by a fraction, exactly doubled, shrunk, unchanged, and stretched far more
  // across than down.
  const Case cases[] = {{8, 6, 13, 11, true},
                        {8, 6, 16, 12, false},
                        {8, 6, 5, 4, true},
                        {8, 6, 8, 6, true},
                        {8, 6, 29, 7, true}};
  // Two opposite corners, an inner block, a full row and a full column; right and bottom edges are
  // exclusive.
  const GfxRect changes[] = {{0, 0, 1, 1}, {7, 5, 8, 6}, {2, 1, 5, 3}, {0, 3, 8, 4}, {4, 0, 5, 6}};
  for (const Case& c : cases) {
    const FrameScale scale = MakeFrameScale(c.frameWidth, c.frameHeight, c.boxWidth, c.boxHeight, c.smooth);
    std::vector<uint32_t> frame(static_cast<size_t>(c.frameWidth * c.frameHeight));
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
    // The box is scaled whole once and then only patched, so a pixel missed by one change can
    // still show up in the later comparisons.
    std::vector<uint32_t> box = ScaleWhole(scale, frame);
    uint32_t colour = 0xFF123456;
    for (const GfxRect& change : changes) {
      for (int32_t y = change.top; y < change.bottom; ++y) {
        for (int32_t x = change.left; x < change.right; ++x)
          frame[static_cast<size_t>(y * c.frameWidth + x)] = colour;
      }
      // A new colour for each change makes a rectangle that overlaps an earlier one visible again.
      // Four steps raise the red byte from 0x12 to 0xA6, so nothing carries into alpha.
      colour += 0x00251D0F;
      const GfxRect area = ScaledArea(scale, change);
      ScaleArea(scale, frame.data(), c.frameWidth, area, box.data(), c.boxWidth);
      EXPECT_EQ(box, ScaleWhole(scale, frame)) << c.boxWidth << "x" << c.boxHeight << " smooth " << c.smooth
                                               << ", change at " << change.left << "," << change.top;
    }
  }
  // Left equals right, so no column reads the rectangle although its rows are not empty.
  EXPECT_EQ(ScaledArea(MakeFrameScale(8, 6, 13, 11, true), {3, 3, 3, 5}).right, 0) << "an empty change";
}

// Each box pixel, however the area is cut, blends the two by two frame pixels its taps name: across
// each of the two rows by the column's weight, then down by the row's, each byte a + (b - a) * w / 256.
TEST(FrameScaleTest, EveryBoxPixelBlendsTheFramePixelsAroundIt) {
  struct Case {
    int32_t frameWidth, frameHeight, boxWidth, boxHeight;
    bool smooth;
    GfxRect area;
  };
  // Widths of 1267, 3, 5 and 25 are not multiples of four, so they also exercise the columns left
  // over after the groups of four; the width of 3 has no group at all.
  const Case cases[] = {{800, 600, 1280, 960, true, {0, 0, 1280, 960}},
                        {800, 600, 1280, 960, true, {3, 77, 1270, 160}},
                        {800, 600, 1067, 800, true, {1, 0, 4, 800}},
                        {800, 600, 1600, 1200, false, {0, 0, 1600, 1200}},
                        {8, 6, 5, 4, true, {0, 0, 5, 4}},
                        {8, 6, 29, 7, true, {2, 1, 27, 7}}};
  // Handles one byte at a time, as a simple reference for the packed arithmetic. Each call rounds
  // down, so the order of the nested blends below matters to the result.
  const auto blend = [](uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t first = (a >> shift) & 0xFF;
      const uint32_t second = (b >> shift) & 0xFF;
      mixed |= ((first * (256 - weight) + second * weight) >> 8) << shift;
    }
    return mixed;
  };
  for (const Case& c : cases) {
    const FrameScale scale = MakeFrameScale(c.frameWidth, c.frameHeight, c.boxWidth, c.boxHeight, c.smooth);
    std::vector<uint32_t> frame(static_cast<size_t>(c.frameWidth * c.frameHeight));
    // Alpha varies here too, so a mistake in any of the four bytes can show.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint32_t>(i * 2654435761u);
    // The fill marks untouched pixels: outside the area it must survive, so a stray write counts
    // as wrong.
    std::vector<uint32_t> box(static_cast<size_t>(c.boxWidth * c.boxHeight), 0x5A5A5A5Au);
    ScaleArea(scale, frame.data(), c.frameWidth, c.area, box.data(), c.boxWidth);
    // Counted rather than asserted per pixel, as the largest box has over a million.
    size_t wrong = 0;
    for (int32_t y = 0; y < c.boxHeight; ++y) {
      for (int32_t x = 0; x < c.boxWidth; ++x) {
        uint32_t expected = 0x5A5A5A5Au;
        if (x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom) {
          const int32_t column = scale.columns.first[static_cast<size_t>(x)];
          const uint32_t columnWeight = scale.columns.weight[static_cast<size_t>(x)];
          const int32_t row = scale.rows.first[static_cast<size_t>(y)];
          const uint32_t rowWeight = scale.rows.weight[static_cast<size_t>(y)];
          const auto at = [&](int32_t r, int32_t k) {
            return frame[static_cast<size_t>(r * c.frameWidth + k)];
          };
          // A weight of 0 may belong to the last column, where column + 1 would read the next row
          // or run past the frame.
          const int32_t nextColumn = columnWeight > 0 ? column + 1 : column;
          const int32_t nextRow = rowWeight > 0 ? row + 1 : row;
          expected = blend(blend(at(row, column), at(row, nextColumn), columnWeight),
                           blend(at(nextRow, column), at(nextRow, nextColumn), columnWeight), rowWeight);
        }
        if (box[static_cast<size_t>(y * c.boxWidth + x)] != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u) << c.frameWidth << "x" << c.frameHeight << " into " << c.boxWidth << "x"
                         << c.boxHeight << ", area from " << c.area.left << "," << c.area.top;
  }
}

}  // namespace
