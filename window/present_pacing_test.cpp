#include "window/present_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(RefreshIntervalTest, FollowsTheRateAndAssumes60HzWhenUnknown) {
  struct Case {
    int32_t hz;
    int64_t nanoseconds;
  };
  for (const Case& c : {Case{60, 16'666'666}, Case{144, 6'944'444}, Case{1, 1'000'000'000},
                        Case{0, 16'666'666}, Case{-75, 16'666'666}}) {
    EXPECT_EQ(RefreshInterval(c.hz).count(), c.nanoseconds) << c.hz;
  }
}

TEST(PlanPresentTest, WaitsOnlyForWhatTheDisplayCannotYetShow) {
  const PaceClock::time_point start{milliseconds(1000)};
  struct Case {
    const char* what;
    bool changed;
    bool repaintDue;
    PaceClock::duration sinceLastPresent;
    bool present;
    bool whole;
    PaceClock::duration wait;
  };
  const nanoseconds interval = RefreshInterval(60);
  const Case cases[] = {
      {"changed, soon after the last present", true, false, milliseconds(5), true, false,
       interval - milliseconds(5)},
      {"changed after a still spell: at once", true, false, milliseconds(500), true, false, nanoseconds(0)},
      {"unchanged: nothing, at once", false, false, milliseconds(1), false, false, nanoseconds(0)},
      {"unchanged but exposed: all of it", false, true, milliseconds(500), true, true, nanoseconds(0)},
      {"changed and exposed", true, true, milliseconds(2), true, true, interval - milliseconds(2)},
      {"clock behind the last present", true, false, milliseconds(-50), true, false, interval},
  };
  for (const Case& c : cases) {
    PresentPacing pacing;
    pacing.interval = interval;
    pacing.repaintDue = c.repaintDue;
    pacing.lastPresent = start - c.sinceLastPresent;
    const PresentStep step = PlanPresent(pacing, c.changed, start);
    EXPECT_EQ(step.present, c.present) << c.what;
    EXPECT_EQ(step.whole, c.whole) << c.what;
    EXPECT_EQ(step.wait, c.wait) << c.what;
  }
}

// The loop as the game runs it, on a clock of its own: it waits until a key comes, then draws for a
// millisecond and the presenter presents. A key that comes after the last frame was shown is on screen
// within one refresh interval plus one frame, and no two presents come within one refresh.
TEST(PlanPresentTest, AKeysFrameIsShownWithinARefreshAndAFrame) {
  const nanoseconds interval = RefreshInterval(60);
  const microseconds drawing(1000);
  const PaceClock::time_point start{milliseconds(1000)};
  const std::vector<microseconds> keys = {microseconds(0), microseconds(5'000), microseconds(20'000),
                                          microseconds(100'000), microseconds(300'000)};
  PresentPacing pacing;
  pacing.interval = interval;
  PaceClock::time_point now = start;
  std::vector<PaceClock::time_point> presents;
  for (const microseconds key : keys) {
    ASSERT_LE(now, start + key);  // the loop waits for the key
    now = start + key;
    now += drawing;
    const PresentStep step = PlanPresent(pacing, true, now);
    ASSERT_TRUE(step.present);
    now += step.wait;
    presents.push_back(now);
    NotePresented(pacing, now);
    EXPECT_LE(now - (start + key), interval + drawing) << "key at " << key.count() << " us";
  }
  for (size_t i = 1; i < presents.size(); ++i) EXPECT_GE(presents[i] - presents[i - 1], interval) << i;
  // A key alone after a still spell is shown as soon as it is drawn.
  EXPECT_EQ(presents.back() - (start + keys.back()), drawing);
}

}  // namespace
