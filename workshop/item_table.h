// The item table: every good of the game is one row, with the player's holdings (owned) and the
// trading post's stock (marketStock). Read from "Data/tova_item.txt".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TextBuilder;

constexpr int kItemRowCount = 100;

enum class TradeDirection { Buying, Selling };

struct ItemDef {
  int32_t id = 0;  // 0: a row that holds no item
  std::u16string name = u"ダミー";
  int32_t category = 0;  // 1: sold at the trading post; 2: ends its list
  int32_t basePrice = 0;
  int32_t standardStock = 0;
  int32_t marketStock = 0;
  int32_t owned = 0;
  std::array<int32_t, 6> reserved{};
  std::u16string description = u"ダミー";

  // Price in G of trading units with the market: each unit is priced at the stock before it moves,
  // basePrice * standardStock / stock (single precision, truncated), or basePrice * (standardStock + 1)
  // at stock 0 (32-bit), and at least 1. Below 1 unit the cost is 0; a sum beyond 32 bits saturates.
  int32_t MarketCost(int32_t units, TradeDirection direction) const;
};

using ItemTable = std::array<ItemDef, kItemRowCount>;

// Index of the first row with this id; 0 when none has it.
int32_t FindItemRow(const ItemTable& items, int32_t id);
// Row `row` of the table, or an empty placeholder row (id 0) when it lies outside the table.
const ItemDef& ItemRowOrEmpty(const ItemTable& items, int32_t row);
// Every row whose standardStock is not 0 gets marketStock = standardStock.
void RestockMarket(ItemTable& items);
// The row's 14 file columns joined by TAB, ended by "\r\n"; numbers as unsigned 32-bit decimal.
std::u16string FormatItemLine(const ItemDef& item);
// The same line at the end of text, for a file of many rows.
void AppendItemLine(TextBuilder& text, const ItemDef& item);
