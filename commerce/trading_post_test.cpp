/*
 * Plays the trading post through key presses and checks the scene state, the item row, the
 * player's money and sales, and the message text. Each test or table case starts a new game, but
 * within it the presses add up, so a key sequence has to be read from the phase and highlight the
 * previous one left. Some tests write to the state or the table directly, to reach a situation
 * without the keys that lead there.
 */
#include "commerce/trading_post.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "tests/support/scene_game.h"
#include "workshop/unit_price.h"

namespace {

constexpr int32_t Z = kKeyZ, X = kKeyX, Up = kKeyUp, Down = kKeyDown, Left = kKeyLeft, Right = kKeyRight;

// A trading post whose first listed row (table row 1) costs 10 G a unit at its standard stock of 10, with
// 10 in stock: bought, the units cost 10, 11 and 12 G (10 x 10 / 10, 9, 8, truncated); sold, 10, 9 and
// 8 G (10 x 10 / 10, 11, 12).
struct TradingPostGame : SceneGame {
  // Category 1 marks goods the post sells; the last argument is the player's holding, here none.
  TradingPostGame() : SceneGame(kSceneTradingPost) { Row(1) = FixtureItem(1, u"薬草", 1, 10, 10, 10, 0); }
  // A reference, so tests can also set a highlight or replace the whole state.
  TradingPostState& Post() { return game_->tradingPost; }
  std::u16string Message() { return TradingPostMessage(game_->items, game_->tradingPost, game_->player); }
};

TEST(TradingPostTest, WorkedDealsMoveGoodsMoneyAndSales) {
  TradingPostGame t;
  t.Row(1).owned = 5;
  t.Press({Z, Z, Z, Up, Up, Up});  // trade, row 1, buy, three units
  EXPECT_EQ(t.Post().phase, TradingPhase::BuyCount);
  EXPECT_EQ(t.Post().count, 3);
  EXPECT_EQ(t.Post().price, 33);  // 10 + 11 + 12
  EXPECT_EQ(t.Message(), u"薬草を何個買いますか？");
  t.Press({Z});
  EXPECT_EQ(t.Row(1).owned, 8);
  EXPECT_EQ(t.Row(1).marketStock, 7);
  EXPECT_EQ(t.Player().money, 20000u - 33);
  EXPECT_EQ(t.Player().salesThisMonth, 0u);  // purchases never reduce the month's sales
  EXPECT_EQ(t.Post().phase, TradingPhase::ItemList);

  // Puts the stock back to 10 so the sale starts at the standard price. From the 7 left by the
  // purchase, three units would bring 14 + 12 + 11 = 37 G.
  t.Row(1).marketStock = 10;
  // The purchase returned to the list with row 1 still highlighted, so one Z asks the question
  // again and Down picks selling.
  t.Press({Z, Down, Z, Up, Up, Up});  // sell three units
  EXPECT_EQ(t.Post().phase, TradingPhase::SellCount);
  EXPECT_EQ(t.Post().price, 27);  // 10 + 9 + 8
  EXPECT_EQ(t.Message(), u"薬草を何個売りますか？");
  t.Press({Z});
  EXPECT_EQ(t.Row(1).owned, 5);
  EXPECT_EQ(t.Row(1).marketStock, 13);
  EXPECT_EQ(t.Player().money, 20000u - 33 + 27);
  EXPECT_EQ(t.Player().salesThisMonth, 27u);
  // Completing clears the choice too, so the next question starts on buy.
  EXPECT_EQ(t.Post().tradeChoice, 0);
  EXPECT_EQ(t.Post().count, 0);
  EXPECT_EQ(t.Post().price, 0);
}

TEST(TradingPostTest, UnitPriceIsOneTermOfTheDeal) {
  struct Case {
    // k counts the units already in the deal. Buying prices the next unit at marketStock - k,
    // selling at marketStock + k.
    int32_t basePrice, standardStock, marketStock, k;
    bool selling;
    int32_t expected;
  };
  const Case cases[] = {
      {10, 10, 10, 0, false, 10}, {10, 10, 10, 2, false, 12}, {10, 10, 10, 2, true, 8},
      {10, 10, 0, 0, true, 110},   // selling into an empty stock: basePrice x (standardStock + 1)
      {10, 10, 0, 1, true, 100},   // then at stock 1, 2, ...
      {10, 10, 3, 3, false, 110},  // the last unit of the whole stock is priced at stock 0
      {10, 0, 5, 0, false, 1},    {10, 0, 5, 1, true, 1},  // standardStock 0: 1 G a unit ...
      {10, 0, 0, 0, true, 10},  // ... except the first unit sold into an empty stock
      {10, 0, 0, 1, true, 1},
  };
  for (const Case& c : cases) {
    const ItemDef item = FixtureItem(1, u"x", 1, c.basePrice, c.standardStock, c.marketStock, 0);
    EXPECT_EQ(UnitPrice(item, c.k, c.selling), c.expected)
        << c.basePrice << " " << c.standardStock << " " << c.marketStock << " k" << c.k << " " << c.selling;
  }
}

TEST(TradingPostTest, EachUpRaisesThePriceByTheShownUnitPrice) {
  TradingPostGame t;
  // Numbers that don't divide evenly: the five units cost 51, 64, 86, 129 and 259 G, each
  // truncated by itself.
  t.Row(1) = FixtureItem(1, u"鉄鉱石", 1, 37, 7, 5, 0);
  t.Press({Z, Z, Z});
  for (int32_t units = 0; units < 5; ++units) {
    const int32_t before = t.Post().price;
    // Read before the press, because Up raises count and with it the unit price.
    const int32_t shown = UnitPrice(t.Row(1), t.Post().count, false);
    t.Press({Up});
    EXPECT_EQ(t.Post().price - before, shown) << units;
  }
  // At stock 0 the price is basePrice x (standardStock + 1), here 296 G, although no further unit
  // can be bought.
  EXPECT_EQ(UnitPrice(t.Row(1), t.Post().count, false), 37 * 8);  // the whole stock bought
}

TEST(TradingPostTest, BuyCountStopsAtStockHoldingLimitAndMoney) {
  struct Case {
    const char* what;
    int32_t marketStock, owned;
    uint32_t money;
    int32_t expectedCount;
  };
  const Case cases[] = {
      {"the post's stock", 2, 0, 20000, 2},
      {"99 - owned", 10, 97, 20000, 2},
      {"owned 98", 10, 98, 20000, 1},
      {"money for 10 + 11", 10, 0, 21, 2},
      {"money one short of 10 + 11", 10, 0, 20, 1},
      {"money for exactly three", 10, 0, 33, 3},
      {"no money", 10, 0, 9, 0},
  };
  for (const Case& c : cases) {
    TradingPostGame t;
    t.Row(1).marketStock = c.marketStock;
    t.Row(1).owned = c.owned;
    t.Player().money = c.money;
    // Five Ups exceed the limit in every case, so the count shows where raising stopped. Money is
    // checked only there: with 9 G the count entry still opens.
    t.Press({Z, Z, Z, Up, Up, Up, Up, Up});
    EXPECT_EQ(t.Post().count, c.expectedCount) << c.what;
    // The price must match the cost of the units accepted; a refused Up may not add to it.
    EXPECT_EQ(t.Post().price, t.Row(1).MarketCost(c.expectedCount, TradeDirection::Buying)) << c.what;
    t.Press({Z});
    EXPECT_EQ(t.Row(1).owned, c.owned + c.expectedCount) << c.what;
    EXPECT_LE(t.Row(1).owned, 99) << c.what;
  }
}

TEST(TradingPostTest, SellCountStopsAtTheHoldingAndDownStopsAtZero) {
  TradingPostGame t;
  t.Row(1).owned = 2;
  t.Player().money = 0;  // selling needs no money
  t.Press({Z, Z, Down, Z, Up, Up, Up});
  EXPECT_EQ(t.Post().count, 2);
  // One Down more than there are units: the last is refused, and the price must not go below 0.
  t.Press({Down, Down, Down});
  EXPECT_EQ(t.Post().count, 0);
  EXPECT_EQ(t.Post().price, 0);
  // The first unit costs 10 G again, so lowering left nothing behind in the price.
  t.Press({Up});
  EXPECT_EQ(t.Post().price, 10);
}

TEST(TradingPostTest, WhichRowsCanBeBoughtOrSold) {
  struct Case {
    const char* what;
    int32_t category, marketStock, owned;
    TradingPhase afterBuy, afterSell;
  };
  // Buying needs category 1, some stock and fewer than 99 held. Selling needs only a holding, so
  // goods the post doesn't sell can still be sold to it.
  const Case cases[] = {
      {"sold here, held", 1, 10, 5, TradingPhase::BuyCount, TradingPhase::SellCount},
      {"stock 0", 1, 0, 5, TradingPhase::BuyOrSell, TradingPhase::SellCount},
      {"held 99 times", 1, 10, 99, TradingPhase::BuyOrSell, TradingPhase::SellCount},
      {"not sold here", 0, 10, 5, TradingPhase::BuyOrSell, TradingPhase::SellCount},
      {"not held", 1, 10, 0, TradingPhase::BuyCount, TradingPhase::BuyOrSell},
  };
  for (const Case& c : cases) {
    TradingPostGame t;
    t.Row(1).category = c.category;
    t.Row(1).marketStock = c.marketStock;
    t.Row(1).owned = c.owned;
    t.Press({Z, Z, Z});
    EXPECT_EQ(t.Post().phase, c.afterBuy) << c.what;
    // The buying half may have ended in the count entry or in the question; a new state lets the
    // selling keys start from the menu. No deal was completed, so the row is unchanged.
    t.Post() = TradingPostState{};
    t.Press({Z, Z, Down, Z});
    EXPECT_EQ(t.Post().phase, c.afterSell) << c.what;
  }
}

TEST(TradingPostTest, CancellingStepsBackWithoutADeal) {
  TradingPostGame t;
  t.Press({Z, Z, Z, Up, Up, X});
  EXPECT_EQ(t.Post().phase, TradingPhase::BuyOrSell);
  EXPECT_EQ(t.Post().count, 0);
  EXPECT_EQ(t.Post().price, 0);
  // Down had chosen selling; leaving the question puts the choice back to buy.
  t.Press({Down, X});
  EXPECT_EQ(t.Post().phase, TradingPhase::ItemList);
  EXPECT_EQ(t.Post().tradeChoice, 0);
  t.Press({Z, Z, Z});  // a count of 0 completes as a deal that changes nothing
  EXPECT_EQ(t.Post().phase, TradingPhase::ItemList);
  EXPECT_EQ(t.Row(1).marketStock, 10);
  EXPECT_EQ(t.Player().money, 20000u);
  // Down moves the highlight to the second row, so the 0 below shows that leaving the list resets
  // it.
  t.Press({Down, X});
  EXPECT_EQ(t.Post().phase, TradingPhase::Menu);
  EXPECT_EQ(t.Post().listRow, 0);
}

TEST(TradingPostTest, MenuRowsAndLeaving) {
  TradingPostGame t;
  const std::u16string lines[] = {u"商売を開始する。", u"ギャンブルをする。", u"マルゴットと話す。",
                                  u"交易所から出る。"};
  for (int32_t row = 0; row < 4; ++row) {
    EXPECT_EQ(t.Message(), lines[row]);
    t.Press({Down});
  }
  // The fourth Down wrapped from the last row to the first.
  EXPECT_EQ(t.Post().menuRow, 0);
  t.Press({Up});
  EXPECT_EQ(t.Post().menuRow, 3);
  // The menu ignores Left and Right.
  t.Press({Left, Right});
  EXPECT_EQ(t.Post().menuRow, 3);

  t.Press({Up, Z});
  EXPECT_EQ(t.Post().phase, TradingPhase::Talk);
  EXPECT_EQ(t.Message(), u"商売人は運が強くなくては。\nどうです、ギャンブルで運試しなどは？");
  // Talk ignores Down; X closes it, as Z does in the next step.
  t.Press({Down, X});
  EXPECT_EQ(t.Post().phase, TradingPhase::Menu);
  t.Press({Z, Z});
  EXPECT_EQ(t.Post().phase, TradingPhase::Menu);

  t.Press({Down, Z});  // row 3 leaves
  EXPECT_EQ(t.game_->scene, kSceneTown);
  EXPECT_EQ(t.Post().menuRow, 0);
  // Puts the player back by hand; the post's state is the one left by the visit before.
  t.game_->scene = kSceneTradingPost;
  t.Press({Down, X});
  EXPECT_EQ(t.game_->scene, kSceneTown);
  EXPECT_EQ(t.Post().menuRow, 0);
}

// Fills table rows first..last with goods sold at the post.
void FillRows(TradingPostGame& t, int32_t first, int32_t last) {
  // The id is the row number, which keeps rows from 1 up from counting as empty.
  for (int32_t row = first; row <= last; ++row) t.Row(row) = FixtureItem(row, u"品", 1, 10, 10, 10, 0);
}

TEST(TradingPostTest, PagingTurnsOnlyOntoPagesThatFollowAFullOne) {
  struct Case {
    const char* what;
    int32_t lastFilled;  // rows 1..lastFilled hold goods
    int32_t endRow;      // a category 2 row here, or 0
    int32_t listRow;     // highlight before Right
    int32_t firstAfter;  // firstRow after Right
    int32_t listAfter;   // listRow after Right
  };
  // Right has two parts. The page turns if it is full and the next one doesn't begin with category
  // 2; then the highlight is checked, even if the page stayed. With 20 rows filled, highlight 5
  // lands on row 19 and stays, while 10 lands on row 24, which is empty, and goes to 0.
  const Case cases[] = {
      {"a part-filled page", 5, 0, 3, 0, 3},
      {"a part-filled page, highlight on an empty row", 5, 0, 8, 0, 0},
      {"a category 2 row begins the next page", 13, 14, 4, 0, 4},
      {"one empty page after a full last page", 13, 0, 4, 13, 0},
      {"a filled row under the highlight", 20, 0, 5, 13, 5},
      {"an empty row under the highlight", 20, 0, 10, 13, 0},
  };
  for (const Case& c : cases) {
    TradingPostGame t;
    FillRows(t, 1, c.lastFilled);
    if (c.endRow != 0) t.Row(c.endRow) = FixtureItem(c.endRow, u"終", 2, 0, 0, 0, 0);
    t.Press({Z});
    // Set after the list is open, to start from any highlight without a run of Downs.
    t.Post().listRow = c.listRow;
    t.Press({Right});
    EXPECT_EQ(t.Post().firstRow, c.firstAfter) << c.what;
    EXPECT_EQ(t.Post().listRow, c.listAfter) << c.what;
  }
}

TEST(TradingPostTest, PagingStopsOnTheEmptyPageAndAtTheFirstPage) {
  TradingPostGame t;
  FillRows(t, 1, 13);
  t.Press({Z, Left});
  EXPECT_EQ(t.Post().firstRow, 0);
  // The second Right is refused, because the page it would leave is empty.
  t.Press({Right, Right});
  EXPECT_EQ(t.Post().firstRow, 13);
  // Up wraps from 0 to 12, a highlight that shows whether Left changes it.
  t.Press({Up, Left});  // Left keeps the highlight
  EXPECT_EQ(t.Post().firstRow, 0);
  EXPECT_EQ(t.Post().listRow, 12);
  // Right turns the page again, the first X closes the list and the second leaves for town; none
  // of the exits touches firstRow.
  t.Press({Right, X, X});
  t.game_->scene = kSceneTradingPost;
  t.Press({Z});  // the list opens again on the page last shown
  EXPECT_EQ(t.Post().firstRow, 13);
  EXPECT_EQ(t.Post().phase, TradingPhase::ItemList);
}

TEST(TradingPostTest, TheLastPageEndsWithTheTable) {
  TradingPostGame t;
  FillRows(t, 1, kItemRowCount - 1);
  t.Press({Z});
  // More presses than there are pages. Seven turns reach 7 x 13 = 91, and that page isn't full, so
  // the rest are refused.
  for (int32_t page = 0; page < 10; ++page) t.Press({Right});
  EXPECT_EQ(t.Post().firstRow, 91);  // rows 92 to 99, and nothing beyond the table
  t.Press({Up});                     // row 104 lies past the table and counts as empty
  EXPECT_EQ(t.Post().listRow, 12);
  t.Press({Z});
  EXPECT_EQ(t.Post().phase, TradingPhase::BuyOrSell);
  EXPECT_EQ(t.Message(), u"ダミーをどうしますか？");
  // Both buying and selling are refused for a row outside the table, and the question stays open.
  t.Press({Z, Down, Z});
  EXPECT_EQ(t.Post().phase, TradingPhase::BuyOrSell);
}

TEST(TradingPostTest, TheHighlightMovesOverEmptyRowsButTheyCannotBeTraded) {
  TradingPostGame t;
  // Only row 1 is filled, so Up wraps to the empty row 13: the highlight doesn't skip empty rows.
  t.Press({Z, Up});
  EXPECT_EQ(t.Post().listRow, 12);
  t.Press({Down});
  EXPECT_EQ(t.Post().listRow, 0);
  EXPECT_EQ(t.Message(), u"薬草の説明");
  // Table row 3 is empty, so a placeholder name stands in for the description a filled row shows.
  t.Press({Down, Down});
  EXPECT_EQ(t.Post().listRow, 2);
  EXPECT_EQ(t.Message(), u"ダミー");
  t.Press({Z});
  EXPECT_EQ(t.Message(), u"ダミーをどうしますか？");
  t.Press({Z, Down, Z});
  EXPECT_EQ(t.Post().phase, TradingPhase::BuyOrSell);
}

}  // namespace
