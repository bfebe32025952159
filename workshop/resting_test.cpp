/*
 * Plays the workshop's day entry through key presses and compares its preview with the date the
 * calendar reaches. Entering the page writes the preview for 0 days, Up and Down rewrite it, and Z
 * lets the days pass while X drops them. A rest that crosses a month end also has to restock the
 * market.
 */
#include "workshop/resting.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "os/system_services.h"
#include "tests/support/workshop_fixture.h"

namespace {

class RestingTest : public WorkshopGameTest {
 protected:
  // From the town into the day entry, on the given date.
  void EnterDayEntry(uint32_t month, uint32_t day) {
    // The date must be set before the page opens, because its first preview is written from it.
    game_->player.month = month;
    game_->player.day = day;
    Open();
    Press({kKeyZ, kKeyDown, kKeyZ});
    ASSERT_EQ(Page(), kWorkshopDayEntry);
  }
  const std::u16string& Preview() { return PageAt(kWorkshopDayEntry).columnF[0]; }
};

TEST_F(RestingTest, PreviewFollowsTheDaysAndHoldsAtBothEnds) {
  DebugCapture debug;
  EnterDayEntry(1, 15);
  EXPECT_EQ(Preview(), u"0日（1/15まで）");
  EXPECT_EQ(debug.Text(), u"Correct Flag Fired\n");
  Press(kKeyUp, 3);
  EXPECT_EQ(Preview(), u"3日（1/18まで）");
  // The entry stops at 30 days: 15 + 30 = 45 is past the 30-day month, which gives 2/15.
  Press(kKeyUp, 40);
  EXPECT_EQ(Preview(), u"30日（2/15まで）");
  Press(kKeyDown, 40);
  EXPECT_EQ(Preview(), u"0日（1/15まで）");
  Press({kKeyLeft, kKeyRight});
  EXPECT_EQ(Preview(), u"0日（1/15まで）");
  EXPECT_EQ(Page(), kWorkshopDayEntry);
}

TEST_F(RestingTest, PreviewAndCalendarAgree) {
  struct Case {
    uint32_t month, day;
    int days;
    const char16_t* preview;
    uint32_t endMonth, endDay;
  };
  // Day 30 still belongs to the month and day 31 becomes day 1 of the next: 1/15 + 16 = 2/1. From
  // December the month returns to 1: 12/20 + 15 = day 35, so 1/5. At most 30 days from day 30 at
  // the latest give 60, so one carry is enough.
  const Case cases[] = {
      {1, 15, 15, u"15日（1/30まで）", 1, 30},  {1, 15, 16, u"16日（2/1まで）", 2, 1},
      {3, 20, 5, u"5日（3/25まで）", 3, 25},    {5, 25, 10, u"10日（6/5まで）", 6, 5},
      {12, 20, 15, u"15日（1/5まで）", 1, 5},   {12, 30, 1, u"1日（1/1まで）", 1, 1},
      {12, 30, 30, u"30日（1/30まで）", 1, 30},
  };
  for (const Case& c : cases) {
    // A new Game drops the date and daysLeft that the previous case moved.
    game_ = std::make_unique<Game>();
    SetUp();
    EnterDayEntry(c.month, c.day);
    Press(kKeyUp, c.days);
    EXPECT_EQ(Preview(), c.preview);
    // Capturing starts after the entry, so its own debug line is left out.
    DebugCapture debug;
    Press(kKeyZ);
    EXPECT_EQ(Page(), kWorkshopMainMenu);
    EXPECT_EQ(game_->player.month, c.endMonth) << c.month << "/" << c.day << " + " << c.days;
    EXPECT_EQ(game_->player.day, c.endDay) << c.month << "/" << c.day << " + " << c.days;
    EXPECT_EQ(game_->player.daysLeft, 1099u - static_cast<uint32_t>(c.days));
    EXPECT_EQ(debug.Text(), u"Move Days");
  }
}

TEST_F(RestingTest, ZeroDaysRestsNothing) {
  EnterDayEntry(1, 15);
  Press({kKeyUp, kKeyDown});
  DebugCapture debug;
  Press(kKeyZ);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  // CompleteRest returns before it prints or touches the calendar.
  EXPECT_EQ(debug.Text(), u"");
  EXPECT_EQ(game_->player.day, 15u);
  EXPECT_EQ(game_->player.daysLeft, 1099u);
}

TEST_F(RestingTest, CancelRestsNothingAndTheNextVisitStartsAtZero) {
  EnterDayEntry(1, 15);
  Press(kKeyUp, 5);
  Press(kKeyX);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  EXPECT_EQ(game_->player.day, 15u);
  // The menu cursor still stands on resting, so Z alone reopens the entry, which starts again at 0
  // and not at the cancelled 5.
  Press(kKeyZ);
  EXPECT_EQ(Page(), kWorkshopDayEntry);
  EXPECT_EQ(PageAt(kWorkshopDayEntry).listCursor, 0);
  EXPECT_EQ(Preview(), u"0日（1/15まで）");
}

TEST_F(RestingTest, ARestAcrossTheMonthEndRestocksTheMarketAtThatZ) {
  ItemDef& ore = Item(2, 20, u"鉱石", 1);
  ore.standardStock = 10;
  ore.marketStock = 3;
  ItemDef& keep = Item(3, 30, u"宝石", 1);
  // RestockMarket skips rows whose standardStock is 0, so this stock must stay at 12.
  keep.standardStock = 0;
  keep.marketStock = 12;
  EnterDayEntry(1, 25);
  Press(kKeyUp, 5);
  Press(kKeyZ);
  EXPECT_EQ(game_->player.day, 30u);
  EXPECT_EQ(ore.marketStock, 3) << "no month change, no restock";
  // One more day takes 1/30 to 2/1, and the restock must happen within this key press.
  Press({kKeyZ, kKeyUp, kKeyZ});
  EXPECT_EQ(game_->player.month, 2u);
  EXPECT_EQ(game_->player.day, 1u);
  EXPECT_EQ(ore.marketStock, 10);
  EXPECT_EQ(keep.marketStock, 12);
  // The month change is already dealt with, so its flag is down again.
  EXPECT_EQ(game_->player.monthChanged, 0);
}

}  // namespace
