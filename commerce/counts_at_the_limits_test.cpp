// Holdings and stocks at the ends of their 32-bit counters (tables and saves may hold any value): every
// way the trading post, the gathering hall and the auction change them stays at the end it reached.
#include <gtest/gtest.h>

#include <limits>

#include "commerce/auction.h"
#include "commerce/gathering_hall.h"
#include "commerce/trading_post_deal.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"

namespace {

constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();

TEST(CountsAtTheLimitsTest, TradingPostDealsSaturate) {
  struct Case {
    const char* what;
    bool sale;
    int32_t owned, marketStock, count;
    int32_t ownedAfter, marketStockAfter;
  };
  // A sale moves count from owned to marketStock and a purchase the other way, with each side
  // clamped on its own: 5 - 3 = 2 is held although the full stock cannot take the 3, and a sale
  // from the least holding still adds 2 to a stock of 10.
  const Case cases[] = {
      {"a sale into a full stock", true, 5, kMost, 3, 2, kMost},
      {"a sale from the least holding", true, kLeast, 10, 2, kLeast, 12},
      {"a purchase from the least stock", false, 0, kLeast, 4, 4, kLeast},
      {"a sale that just reaches the top", true, 5, kMost - 3, 3, 2, kMost},
  };
  for (const Case& c : cases) {
    ItemDef item;
    item.owned = c.owned;
    item.marketStock = c.marketStock;
    TradingPostState state;
    state.count = c.count;
    // The price covers the whole deal, not one piece: with 3 sold the money still goes from 100 to
    // 107.
    state.price = 7;
    PlayerState player;
    player.money = 100;
    if (c.sale) {
      CompleteSale(state, item, player);
    } else {
      CompletePurchase(state, item, player);
    }
    EXPECT_EQ(item.owned, c.ownedAfter) << c.what;
    EXPECT_EQ(item.marketStock, c.marketStockAfter) << c.what;
    EXPECT_EQ(player.money, c.sale ? 107u : 93u) << c.what;
  }
}

// The two counters are separate: money stops at the unsigned maximum, while 10 + 2147483647 =
// 2147483657 still fits the month's sales and is counted in full.
TEST(CountsAtTheLimitsTest, SalesBeyondTheMoneyCounterKeepItFull) {
  ItemDef item;
  item.owned = 1;
  TradingPostState state;
  state.count = 1;
  state.price = kMost;
  PlayerState player;
  player.money = std::numeric_limits<uint32_t>::max() - 5;
  player.salesThisMonth = 10;
  CompleteSale(state, item, player);
  EXPECT_EQ(player.money, std::numeric_limits<uint32_t>::max());
  EXPECT_EQ(player.salesThisMonth, 10u + kMost);
}

TEST(CountsAtTheLimitsTest, AFullHoldingStaysFullAfterAHallPurchase) {
  SceneGame t(kSceneGatheringHall);
  t.Row(52) = FixtureItem(152, u"満杯", 0, 10, 0, 0, kMost);
  t.Player().hallStockCount = 1;
  t.Player().hallStock = {52};
  t.Press({kKeyZ, kKeyZ, kKeyZ});  // goods, the first, yes
  EXPECT_EQ(t.Row(52).owned, kMost);
  // The price of 3 x 10 = 30 G is taken and the good leaves the hall, even though the full holding
  // cannot grow.
  EXPECT_EQ(t.Player().money, 20000u - 30);
  EXPECT_EQ(t.Player().hallStockCount, 0);
}

TEST(CountsAtTheLimitsTest, AFullHoldingStaysFullAfterAnAuctionWin) {
  PlayerState player;
  player.money = 1000;
  player.auctionItem = 65;
  ItemTable items;
  items[65] = FixtureItem(165, u"満杯", 0, 50, 0, 0, kMost);
  GatheringHallState state;
  // 500 is above 2 x 50, so with the odd draw set below the bid wins.
  state.bid = 500;
  SetGameRandomState(StateBeforeDraw([](int32_t value) { return value % 2 == 1; }));
  ResolveAuction(player, state, items);
  EXPECT_EQ(state.auctionOutcome, AuctionOutcome::Won);
  EXPECT_EQ(items[65].owned, kMost);
}

}  // namespace
