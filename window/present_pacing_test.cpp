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

TEST(SameFrameTest, ComparesEveryPixelOfEveryRowAndNothingBeyond) {
  // 3 x 2 pixels in rows of 4: the fourth pixel of each row is not part of the frame.
  std::vector<uint32_t> frame = {1, 2, 3, 99, 4, 5, 6, 99};
  ShownFrame shown;
  EXPECT_FALSE(SameFrame(shown, frame.data(), 3, 2, 4)) << "nothing shown yet";
  KeepFrame(shown, frame.data(), 3, 2, 4);
  EXPECT_EQ(shown.pixels, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(SameFrame(shown, frame.data(), 3, 2, 4));

  frame[3] = frame[7] = 0;  // outside the frame
  EXPECT_TRUE(SameFrame(shown, frame.data(), 3, 2, 4));
  frame[6] = 7;  // the last pixel
  EXPECT_FALSE(SameFrame(shown, frame.data(), 3, 2, 4));
  frame[6] = 6;
  EXPECT_FALSE(SameFrame(shown, frame.data(), 2, 2, 4)) << "another size";
  EXPECT_FALSE(SameFrame(shown, nullptr, 3, 2, 4));
}

TEST(PlanPresentTest, WaitsOnlyForWhatTheDisplayCannotYetShow) {
  const PaceClock::time_point start{milliseconds(1000)};
  struct Case {
    const char* what;
    bool changed;
    bool repaintDue;
    bool displayWaits;
    PaceClock::duration sinceLastPresent;
    PaceClock::duration sinceLastPass;
    bool present;
    PaceClock::duration wait;
    bool inputEndsWait;
  };
  const nanoseconds interval = RefreshInterval(60);
  const Case cases[] = {
      {"changed, soon after the last present", true, false, false, milliseconds(5), milliseconds(5), true,
       interval - milliseconds(5), false},
      {"changed after a still spell: at once", true, false, false, milliseconds(500), milliseconds(3), true,
       nanoseconds(0), false},
      {"changed, the renderer waits itself", true, false, true, milliseconds(5), milliseconds(5), true,
       nanoseconds(0), false},
      {"unchanged: the rest of the pass", false, false, false, milliseconds(500), milliseconds(4), false,
       interval - milliseconds(4), true},
      {"unchanged with vsync: still waits", false, false, true, milliseconds(500), milliseconds(4), false,
       interval - milliseconds(4), true},
      {"unchanged, pass took longer than a refresh", false, false, false, milliseconds(500), milliseconds(40),
       false, nanoseconds(0), true},
      {"unchanged but exposed", false, true, false, milliseconds(500), milliseconds(4), true, nanoseconds(0),
       false},
      {"clock behind the last pass", false, false, false, milliseconds(-50), milliseconds(-50), false,
       interval, true},
  };
  for (const Case& c : cases) {
    PresentPacing pacing;
    pacing.interval = interval;
    pacing.repaintDue = c.repaintDue;
    pacing.displayWaits = c.displayWaits;
    pacing.lastPresent = start - c.sinceLastPresent;
    pacing.lastPass = start - c.sinceLastPass;
    const PresentStep step = PlanPresent(pacing, c.changed, start);
    EXPECT_EQ(step.present, c.present) << c.what;
    EXPECT_EQ(step.wait, c.wait) << c.what;
    EXPECT_EQ(step.inputEndsWait, c.inputEndsWait) << c.what;
  }
}

// The loop as the game runs it, on a clock of its own: each pass draws for a millisecond, then the
// presenter presents or waits. A still screen is presented once, passes keep to the refresh rate, and a
// key pressed at any moment is on screen within one refresh interval plus one frame.
TEST(PlanPresentTest, AStillScreenIsShownOnceAndAKeyAtTheNextPass) {
  const nanoseconds interval = RefreshInterval(60);
  const microseconds drawing(1000);
  const PaceClock::time_point start{milliseconds(1000)};
  for (const bool inputEndsTheWait : {false, true}) {
    for (const microseconds keyAt : {microseconds(100'000), microseconds(100'500), microseconds(116'000)}) {
      PresentPacing pacing;
      pacing.interval = interval;
      PaceClock::time_point now = start;
      int32_t frame = 0;  // what the game draws: changes once the key has been taken
      int32_t shownFrame = -1;
      bool keyTaken = false;
      int32_t presents = 0;
      PaceClock::time_point keyShown{};
      int32_t passes = 0;
      while (now < start + milliseconds(300)) {
        ++passes;
        if (!keyTaken && now >= start + keyAt) {  // the pass empties the message queue first
          keyTaken = true;
          frame = 1;
        }
        now += drawing;
        const PresentStep step = PlanPresent(pacing, frame != shownFrame, now);
        if (step.present) {
          now += step.wait;
          ++presents;
          shownFrame = frame;
          if (frame == 1) keyShown = now;
          NotePresented(pacing, now);
        } else {
          const PaceClock::time_point keyArrives = start + keyAt;
          const bool keyDuringWait = !keyTaken && keyArrives >= now && keyArrives < now + step.wait;
          now = keyDuringWait && inputEndsTheWait && step.inputEndsWait ? keyArrives : now + step.wait;
          NotePassWithoutPresent(pacing, now);
        }
      }
      const auto what = ::testing::Message()
                        << "key at " << keyAt.count() << " us, input ends the wait " << inputEndsTheWait;
      EXPECT_EQ(presents, 2) << what;  // the first frame and the key's
      EXPECT_LE(keyShown - (start + keyAt), interval + drawing) << what;
      EXPECT_LE(passes, 300 / 16 + 3) << what;  // no faster than the display
    }
  }
}

}  // namespace
