/*
 * Checks the calendar arithmetic of AdvanceDays, what a month change clears and how the countdown
 * of days ends. Each test fills a new PlayerState with Initialize and then overwrites just the
 * fields it needs, so the remaining expectations rest on the start values.
 */
#include "player/player_state.h"

#include <gtest/gtest.h>

namespace {

struct AdvanceCase {
  uint32_t month, day, days;
  uint32_t wantMonth, wantDay;
  int32_t wantMonthChanged;
};

TEST(PlayerStateTest, AdvanceDaysFollowsTheCalendar) {
  // Every month has 30 days: day 15 plus 61 is day 76, two whole months on, so 3/16. Day 15 plus
  // 15 lands on day 30, still inside the month, and the flag stays 0.
  const AdvanceCase cases[] = {
      {1, 15, 15, 1, 30, 0}, {1, 30, 1, 2, 1, 1},   {1, 28, 5, 2, 3, 1},
      {12, 30, 1, 1, 1, 1},  {1, 15, 61, 3, 16, 1}, {1, 1, 30, 2, 1, 1},
  };
  for (const AdvanceCase& c : cases) {
    PlayerState player;
    player.Initialize();
    player.month = c.month;
    player.day = c.day;
    player.AdvanceDays(c.days);
    EXPECT_EQ(player.month, c.wantMonth) << c.month << "/" << c.day << " + " << c.days;
    EXPECT_EQ(player.day, c.wantDay) << c.month << "/" << c.day << " + " << c.days;
    EXPECT_EQ(player.monthChanged, c.wantMonthChanged) << c.month << "/" << c.day << " + " << c.days;
    // The longest step, 61 days, leaves 1038, so the stop at zero plays no part here.
    EXPECT_EQ(player.daysLeft, 1099 - c.days);
  }
}

// The last day of every month leads to the first of the next, the twelfth to the first month again.
TEST(PlayerStateTest, EveryMonthsLastDayLeadsToTheNextMonth) {
  for (uint32_t month = 1; month <= 12; ++month) {
    PlayerState player;
    player.Initialize();
    player.month = month;
    player.day = 30;
    player.AdvanceDays(1);
    // The remainder handles the wrap: month 11 gives 12, month 12 gives 0 + 1 = 1.
    EXPECT_EQ(player.month, month % 12 + 1) << "after month " << month;
    EXPECT_EQ(player.day, 1u) << "after month " << month;
  }
}

TEST(PlayerStateTest, MonthChangeClearsTheMonthlyValuesOnly) {
  PlayerState player;
  player.Initialize();
  // Starting on the last day makes a single day's step cross into the next month.
  player.day = 30;
  player.salesThisMonth = 5000;
  player.gambledThisMonth = 1;
  player.shortDispatched = 1;
  player.longDispatched = 1;
  player.partyContracted = 1;
  player.contractedParty = 4;
  player.dispatchDestination = 7;
  player.hallStockCount = 2;
  player.hallStock[0] = 52;
  player.hallStock[1] = 60;
  player.auctionItem = 65;
  player.AdvanceDays(1);
  EXPECT_EQ(player.salesThisMonth, 0u);
  EXPECT_EQ(player.gambledThisMonth, 0);
  EXPECT_EQ(player.shortDispatched, 0);
  EXPECT_EQ(player.longDispatched, 0);
  EXPECT_EQ(player.hallStockCount, 0);
  EXPECT_EQ(player.hallStock[0], 0);
  EXPECT_EQ(player.hallStock[1], 0);
  EXPECT_EQ(player.auctionItem, 0);
  // The contract, the destination and the money outlast the month, although both dispatch flags
  // are cleared.
  EXPECT_EQ(player.partyContracted, 1);
  EXPECT_EQ(player.contractedParty, 4);
  EXPECT_EQ(player.dispatchDestination, 7);
  EXPECT_EQ(player.money, 20000u);
}

TEST(PlayerStateTest, DaysLeftStopsAtZero) {
  PlayerState player;
  player.Initialize();
  player.daysLeft = 3;
  // Five days from three would wrap an unsigned count to a huge number; the second call checks
  // that zero is also kept once reached.
  player.AdvanceDays(5);
  EXPECT_EQ(player.daysLeft, 0u);
  player.AdvanceDays(1);
  EXPECT_EQ(player.daysLeft, 0u);
}

}  // namespace
