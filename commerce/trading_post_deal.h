// Entering and completing a deal at the trading post. Counts and holdings are compared unsigned; every
// refusal is silent.
#pragma once

#include "commerce/trading_post_state.h"
#include "player/player_state.h"
#include "workshop/item_table.h"

// The most the player may hold of one item bought here.
constexpr int32_t kMaxOwned = 99;

// Whether the buy-or-sell question may open the count entry for this row.
bool CanBuy(const ItemDef& item);
bool CanSell(const ItemDef& item);

// Up while buying: one more unit, as long as the post has it, the player stays below 99 and the money
// pays for the whole deal.
void RaiseBuyCount(TradingPostState& state, const ItemDef& item, const PlayerState& player);
// Up while selling: one more unit, up to the player's holding.
void RaiseSellCount(TradingPostState& state, const ItemDef& item);
// Down while buying or selling: one unit fewer, not below 0.
void LowerCount(TradingPostState& state, const ItemDef& item, bool selling);

// Moves count units and the price between the post and the player (a sale also counts towards the
// month's sales), then clears the deal and returns to the list.
void CompletePurchase(TradingPostState& state, ItemDef& item, PlayerState& player);
void CompleteSale(TradingPostState& state, ItemDef& item, PlayerState& player);
