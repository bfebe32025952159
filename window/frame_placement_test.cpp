/*
 * Checks both placement functions with an 800x600 frame, from tables that pair an area size with
 * the expected box as left, top, right and bottom edges.
 */
#include "window/frame_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LetterboxTest, KeepsTheAspectAndCentres) {
  struct Case {
    int32_t areaWidth, areaHeight;
    GfxRect expected;
  };
  // The areas cover an exact fit, bars at the sides and bars above and below. For 1280x1024 the
  // width fills the area, the height is 1280 * 600 / 800 = 960, and the 64 rows left over split
  // into 32 above and 32 below.
  const std::vector<Case> cases = {
      {800, 600, {0, 0, 800, 600}},     {1920, 1080, {240, 0, 1680, 1080}}, {1280, 1024, {0, 32, 1280, 992}},
      {1600, 1200, {0, 0, 1600, 1200}}, {400, 600, {0, 150, 400, 450}},
  };
  for (const Case& c : cases) {
    const GfxRect box = LetterboxRect(800, 600, c.areaWidth, c.areaHeight);
    EXPECT_EQ(box.left, c.expected.left) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(box.top, c.expected.top) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(box.right, c.expected.right) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(box.bottom, c.expected.bottom) << c.areaWidth << "x" << c.areaHeight;
  }
}

// Whole multiples once two fit both ways (a wide area does not make a multiple the height cannot hold);
// below that the letterbox, smoothed unless it is the frame's own size.
TEST(PlaceFrameTest, WholeMultiplesWhereTwoFitBothWaysElseTheSmoothLetterbox) {
  struct Case {
    int32_t areaWidth, areaHeight;
    GfxRect box;
    bool sharp;
  };
  // 1599x1200 and 1600x1199 each miss the double size by one pixel. The second gets a width of
  // 1199 * 800 / 600, cut to 1598, and so starts at x = 1.
  const std::vector<Case> cases = {
      {800, 600, {0, 0, 800, 600}, true},         {1000, 700, {33, 0, 966, 700}, false},
      {1599, 1200, {0, 0, 1599, 1199}, false},    {1600, 1199, {1, 0, 1599, 1199}, false},
      {1600, 1200, {0, 0, 1600, 1200}, true},     {1700, 1300, {50, 50, 1650, 1250}, true},
      {3840, 2160, {720, 180, 3120, 1980}, true}, {3840, 1200, {1120, 0, 2720, 1200}, true},
      {1920, 1080, {240, 0, 1680, 1080}, false},  {2400, 1800, {0, 0, 2400, 1800}, true},
      {640, 480, {0, 0, 640, 480}, false},
  };
  for (const Case& c : cases) {
    const FramePlacement placement = PlaceFrame(800, 600, c.areaWidth, c.areaHeight);
    const GfxRect& box = placement.box;
    // At 800x600 only one multiple fits, so this goes through the letterbox and is sharp because
    // the box equals the frame's size.
    EXPECT_EQ(placement.sharp, c.sharp) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_TRUE(box.left == c.box.left && box.top == c.box.top && box.right == c.box.right &&
                box.bottom == c.box.bottom)
        << c.areaWidth << "x" << c.areaHeight << ": " << box.left << "," << box.top << " " << box.right << ","
        << box.bottom;
  }
}

}  // namespace
