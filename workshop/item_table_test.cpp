/*
 * Builds item rows in memory and checks the price sum, the row lookup, the restock and the text
 * line, with no file involved. MarketItem sets only the fields that MarketCost reads, plus an id;
 * everything else keeps the struct's defaults. The expected prices are worked out by hand from the
 * stock each unit meets, so a change in the order of stock move and pricing shows up as a wrong
 * sum.
 */
#include "workshop/item_table.h"

#include <gtest/gtest.h>

namespace {

ItemDef MarketItem(int32_t basePrice, int32_t standardStock, int32_t marketStock) {
  ItemDef item;
  item.id = 1;
  item.basePrice = basePrice;
  item.standardStock = standardStock;
  item.marketStock = marketStock;
  return item;
}

TEST(MarketCostTest, PricesEachUnitAtTheStockBeforeItMoves) {
  struct Case {
    int32_t basePrice, standardStock, marketStock, units;
    TradeDirection direction;
    int32_t expected;
  };
  // Buying prices at stock 10, 9, 8: 100 x 10/9 is cut to 111, and 100 x 10/8 is 125. With
  // standardStock 0 and stock 0, the first unit sold costs 100 x (0 + 1) = 100, the next meets
  // stock 1 with ratio 0 and costs 1. 100000 x 30001 = 3000100000 wraps to -1294867296 in 32 bits,
  // hence 1.
  const Case cases[] = {
      {100, 10, 10, 3, TradeDirection::Buying, 336},  // 100 + 111 + 125
      {10, 10, 10, 3, TradeDirection::Buying, 33},    // 10 + 11 + 12
      {10, 10, 10, 3, TradeDirection::Selling, 27},   // 10 + 9 + 8
      {100, 10, 0, 1, TradeDirection::Buying, 1100},  // stock 0: basePrice x (standardStock + 1)
      {100, 10, 0, 2, TradeDirection::Selling, 1100 + 1000},
      {0, 10, 10, 4, TradeDirection::Buying, 4},  // below 1 G a unit costs 1
      {100, 0, 5, 2, TradeDirection::Buying, 2},  // standardStock 0: 1 G a unit
      {100, 0, 0, 2, TradeDirection::Selling, 100 + 1},
      {0, 10, 0, 2, TradeDirection::Buying, 2},          // basePrice 0 at stock 0 too
      {100000, 30000, 0, 1, TradeDirection::Buying, 1},  // a 32-bit product that wraps negative
      {-5, 10, 0, 1, TradeDirection::Buying, 1},
      // The single-precision ratio times basePrice exactly: a double product rounds these up by 1.
      {671088635, 1, 5, 1, TradeDirection::Selling, 134217728},
      {805306365, 4, 4, 2, TradeDirection::Buying, 805306365 + 1073741851},
      {-671088635, 1, 5, 1, TradeDirection::Selling, 1},  // a negative product costs 1 as well
      {100, 10, 10, 0, TradeDirection::Buying, 0},
      {100, 10, 10, -4, TradeDirection::Selling, 0},
  };
  for (const Case& c : cases) {
    const ItemDef item = MarketItem(c.basePrice, c.standardStock, c.marketStock);
    EXPECT_EQ(item.MarketCost(c.units, c.direction), c.expected)
        << c.basePrice << " " << c.standardStock << " " << c.marketStock << " x" << c.units;
  }
}

TEST(MarketCostTest, AHugeDealSaturatesInsteadOfWrapping) {
  const ItemDef item = MarketItem(2000000000, 1, 1);
  // The units meet stock 1, 2 and 3 and cost about 2000, 1000 and 667 million. The sum is kept in
  // 64 bits and cut to the 32-bit maximum only at the end.
  EXPECT_EQ(item.MarketCost(3, TradeDirection::Selling), 2147483647);
  // The largest product of all: a ratio of 2^31 (the nearest float to 2147483647 / 1) times the
  // largest price.
  const ItemDef dearest = MarketItem(2147483647, 2147483647, 1);
  EXPECT_EQ(dearest.MarketCost(1, TradeDirection::Buying), 2147483647);
}

TEST(ItemTableTest, FindItemRowTakesTheFirstMatchAndFallsBackToRowZero) {
  ItemTable items;
  items[3].id = 42;
  items[9].id = 42;
  EXPECT_EQ(FindItemRow(items, 42), 3);
  // 0 is also a real index, so a caller must compare the row's id to tell a miss from a match in
  // row 0.
  EXPECT_EQ(FindItemRow(items, 77), 0);
}

TEST(ItemTableTest, RestockKeepsRowsWithoutAStandardStock) {
  ItemTable items;
  items[1].standardStock = 8;
  items[1].marketStock = 2;
  items[2].standardStock = 0;
  items[2].marketStock = 12;
  RestockMarket(items);
  EXPECT_EQ(items[1].marketStock, 8);
  EXPECT_EQ(items[2].marketStock, 12);
}

TEST(ItemTableTest, FormatItemLineWritesNumbersUnsigned) {
  ItemDef item;
  item.id = -3;
  item.name = u"薬草";
  item.category = 1;
  item.basePrice = 30;
  item.standardStock = 20;
  item.marketStock = 19;
  item.owned = -1;
  item.reserved = {1, 2, 3, 4, 5, 6};
  item.description = u"よく効く\tらしい";
  // -3 becomes 2^32 - 3 = 4294967293. The TAB inside the description is written unescaped, which
  // works because that column is the last.
  EXPECT_EQ(FormatItemLine(item),
            u"4294967293\t薬草\t1\t30\t20\t19\t4294967295\t1\t2\t3\t4\t5\t6\tよく効く\tらしい\r\n");
  EXPECT_EQ(FormatItemLine(ItemDef{}), u"0\tダミー\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tダミー\r\n");
}

}  // namespace
