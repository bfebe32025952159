#include "device/pixel_stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The same double, to the bit: a rounding that gives -0 where the library gives +0 is a different
// answer to whatever divides by it later.
bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::vector<double> AwkwardValues() {
  const double inf = std::numeric_limits<double>::infinity();
  // The values stand in columns.
  // clang-format off
  std::vector<double> values = {0.0,    -0.0,   0.5,      -0.5,     1.5,     -1.5,    2.5,    -2.5,
                                0.49999999999999994,      -0.49999999999999994, 1e-300, -1e-300,
                                4503599627370495.5,       -4503599627370495.5,  0x1p52, -0x1p52,
                                0x1p52 + 1,               -0x1p52 - 1,          0x1p62, -0x1p62,
                                inf,    -inf,   123456.75, -123456.25, 255.5,  65534.5};
  // clang-format on
  for (int i = -1000; i <= 1000; ++i) values.push_back(i * 0.125 + 1e-9 * (i % 3));
  return values;
}

// Rounding half away from zero, exactly: a double less its whole part is exact. The reference for
// RoundHalfAway, as some C libraries' llround round 0.49999999999999994 up (mingw-w64's among them).
int64_t ExactRoundHalfAway(double x) {
  const double whole = std::trunc(x);
  const double rest = x - whole;
  return static_cast<int64_t>(whole) + (rest >= 0.5 ? 1 : rest <= -0.5 ? -1 : 0);
}

TEST(PixelStageRounding, MatchesTheLibraryEverywhere) {
  for (double x : AwkwardValues()) {
    EXPECT_TRUE(SameBits(Floor(x), std::floor(x))) << x;
    EXPECT_TRUE(SameBits(NearestEven(x), std::nearbyint(x))) << x;
    if (std::fabs(x) < 0x1p62) {
      EXPECT_EQ(RoundHalfAway(x), ExactRoundHalfAway(x)) << x;
    }
  }
  EXPECT_TRUE(std::isnan(Floor(std::nan(""))));
  EXPECT_TRUE(std::isnan(NearestEven(std::nan(""))));
}

}  // namespace
