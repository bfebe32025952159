// The trading post (kSceneTradingPost): buying and selling at prices that follow the post's stock, the
// monthly gamble and a line of talk.
#pragma once

#include <cstdint>
#include <string>

#include "commerce/trading_post_state.h"
#include "player/player_state.h"
#include "player/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

// Rows of the main menu: trade, gamble, talk, leave.
constexpr int32_t kTradingMenuRows = 4;

// Returns kSceneTown when the player leaves, else kSceneTradingPost.
SceneId TradingPostInput(int32_t key, PlayerState& player, TradingPostState& state, ItemTable& items);
void TradingPostRender(Canvas& canvas, const ItemTable& items, const TradingPostState& state,
                       const PlayerState& player);
// The text of the phase's message box (the top one, or the bottom one while talking).
std::u16string TradingPostMessage(const ItemTable& items, const TradingPostState& state,
                                  const PlayerState& player);
