/*
 * Pins the generator's sequence from state 1 and the monthly stock rolled from it. The exact
 * values matter because every draw advances one shared state: an added, dropped or reordered draw
 * in the roll shifts all later results.
 */
#include "commerce/game_random.h"

#include <gtest/gtest.h>

#include "commerce/gathering_hall.h"
#include "commerce/monthly_stock.h"

namespace {

// From state 1 the new state is 214013 + 2531011 = 2745024, and shifted right by 16 bits that
// gives 41.
TEST(GameRandomTest, FirstValuesFromStateOne) {
  SetGameRandomState(1);
  EXPECT_EQ(GameRandom(), 41);
  EXPECT_EQ(GameRandom(), 18467);
  EXPECT_EQ(GameRandom(), 6334);
  EXPECT_EQ(GameRandom(), 26500);
}

TEST(MonthlyStockTest, TheFirstRollFollowsFromStateOne) {
  SetGameRandomState(1);
  PlayerState player;
  player.Initialize();
  RollMonthlyStock(player);
  EXPECT_EQ(player.hallStockCount, 2);  // 41 mod 13
  EXPECT_EQ(player.hallStock[0], 57);   // 18467 mod 17 + 52
  EXPECT_EQ(player.hallStock[1], 62);   // 6334 mod 17 + 52
  EXPECT_EQ(player.hallStock[2], 0);
  EXPECT_EQ(player.auctionItem, 65);  // 26500 mod 9 + 61

  PlayerState again;
  again.Initialize();
  // Resetting the state alone must reproduce the roll, so the result depends on nothing else that
  // the first roll left behind.
  SetGameRandomState(1);
  RollMonthlyStock(again);
  EXPECT_EQ(again.hallStock, player.hallStock);
  EXPECT_EQ(again.auctionItem, player.auctionItem);
}

TEST(MonthlyStockTest, RollsStayInTheirRanges) {
  SetGameRandomState(1);
  bool sawEmpty = false;
  for (int32_t month = 0; month < 200; ++month) {
    // A new player for each roll, because the roll writes just the entries it counts and older
    // goods would remain behind them.
    PlayerState player;
    player.Initialize();
    RollMonthlyStock(player);
    ASSERT_GE(player.hallStockCount, 0);
    ASSERT_LE(player.hallStockCount, 12);
    for (int32_t i = 0; i < kHallStockSize; ++i) {
      if (i < player.hallStockCount) {
        ASSERT_GE(player.hallStock[i], 52);
        ASSERT_LE(player.hallStock[i], 68);
      } else {
        ASSERT_EQ(player.hallStock[i], 0);
      }
    }
    // A month without goods still has its auction.
    ASSERT_GE(player.auctionItem, 61);
    ASSERT_LE(player.auctionItem, 69);
    sawEmpty = sawEmpty || player.hallStockCount == 0;
  }
  // Without a month of zero goods among the 200, the auction check above would not have covered
  // that case.
  EXPECT_TRUE(sawEmpty);
}

}  // namespace
