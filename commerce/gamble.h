// The trading post's monthly gamble: 500 G for one random prize from a list that improves with the
// month's sales at the post.
#pragma once

#include <cstdint>

#include "commerce/trading_post_state.h"
#include "player/player_state.h"
#include "workshop/item_table.h"

constexpr uint32_t kGambleFee = 500;

// Whether the question is offered: the month's gamble is unused and the money pays the fee.
bool GambleAvailable(const PlayerState& player);
// The prize tier, 0 to 3, for the month's sales: above 10000, 20000 and 40000 G.
int32_t GambleTier(uint32_t salesThisMonth);
// Z in the gamble question: on "yes", when available, takes the fee, marks the month's gamble used and
// adds one random prize of the tier (holdings stop at 99). Always returns to the menu.
void Gamble(PlayerState& player, TradingPostState& state, ItemTable& items);
