#include "window/sdl/wayland_strips.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool SameRect(const GfxRect& a, const GfxRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(SplitIntoStripsTest, CoversEveryRowOnceOnWholeUnitsOfTheScale) {
  struct Case {
    int32_t height, scale, count;
    int32_t firstHeight, lastTop, lastHeight;
  };
  const Case cases[] = {
      {600, 1, 8, 75, 525, 75},                          // the frame at 1:1
      {601, 1, 8, 76, 532, 69},                          // a row more: the last strip takes what is left
      {1200, 2, 8, 150, 1050, 150},                      // a double scale: strips of whole compositor units
      {1202, 2, 8, 152, 1064, 138}, {5, 1, 8, 1, 5, 0},  // fewer rows than strips: the last ones are empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " rows at scale " << c.scale);
    const std::vector<StripRows> strips = SplitIntoStrips(c.height, c.scale, c.count);
    ASSERT_EQ(strips.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(strips.front().top, 0);
    EXPECT_EQ(strips.front().height, c.firstHeight);
    EXPECT_EQ(strips.back().top, c.lastTop);
    EXPECT_EQ(strips.back().height, c.lastHeight);
    int32_t next = 0;
    for (const StripRows& strip : strips) {
      EXPECT_EQ(strip.top, next);
      EXPECT_EQ(strip.top % c.scale, 0);
      EXPECT_GE(strip.height, 0);
      next = strip.top + strip.height;
    }
    EXPECT_EQ(next, c.height);
  }
}

TEST(SplitIntoStripsTest, NoRowsOrNoStripsGiveEmptyStrips) {
  for (const StripRows& strip : SplitIntoStrips(0, 1, 4)) EXPECT_EQ(strip.height, 0);
  EXPECT_TRUE(SplitIntoStrips(600, 1, 0).empty());
}

TEST(PartInStripTest, ClipsToTheStripInItsOwnRows) {
  const StripRows strip{75, 75};
  // Across the strip's top edge, inside it, across its bottom edge.
  EXPECT_TRUE(SameRect(PartInStrip({10, 60, 30, 80}, strip), {10, 0, 30, 5}));
  EXPECT_TRUE(SameRect(PartInStrip({10, 100, 30, 110}, strip), {10, 25, 30, 35}));
  EXPECT_TRUE(SameRect(PartInStrip({10, 140, 30, 200}, strip), {10, 65, 30, 75}));
  // Touching an edge from outside, and empty rectangles, give nothing.
  for (const GfxRect& outside : {GfxRect{0, 0, 800, 75}, GfxRect{0, 150, 800, 160}, GfxRect{5, 90, 5, 100}}) {
    const GfxRect part = PartInStrip(outside, strip);
    EXPECT_TRUE(part.right <= part.left || part.bottom <= part.top);
  }
}
