// What the gathering hall offers in a month: its goods and the auction item, rolled at each month's
// start.
#pragma once

#include <cstdint>

#include "player/player_state.h"

// The item rows the month's goods and the auction item are drawn from, both ends included.
constexpr int32_t kFirstHallGoodsRow = 52;
constexpr int32_t kLastHallGoodsRow = 68;
constexpr int32_t kFirstAuctionRow = 61;
constexpr int32_t kLastAuctionRow = 69;
constexpr int32_t kMostHallGoods = 12;

// Rolls the month's goods (0 to kMostHallGoods rows from the goods rows) and the auction item (one of
// the auction rows).
void RollMonthlyStock(PlayerState& player);
