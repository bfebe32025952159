// The gathering hall (kSceneGatheringHall): the month's random goods at three times their base price, a line
// of talk, and the auction on the 15th.
#pragma once

#include <cstdint>
#include <string>

#include "commerce/gathering_hall_state.h"
#include "player/player_state.h"
#include "player/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

// Rows of the hall menu: buy, auction, talk, leave.
constexpr int32_t kHallMenuRows = 4;

// Returns kSceneTown when the player leaves, else kSceneGatheringHall.
SceneId HallInput(int32_t key, GatheringHallState& state, ItemTable& items, PlayerState& player);
void HallRender(Canvas& canvas, const GatheringHallState& state, const ItemTable& items,
                const PlayerState& player);
// The scene message of the mode (in the top box, or the bottom one while talking).
std::u16string HallMessage(const GatheringHallState& state, const ItemTable& items,
                           const PlayerState& player);
// Takes the good at goodsRow out of the month's goods, keeping the others in order at the front.
void RemoveHallStockEntry(GatheringHallState& state, PlayerState& player);
// The item row of goods entry `entry`; 0 outside the 13 entries.
int32_t HallStockRow(const PlayerState& player, int32_t entry);
// What the hall asks for a good: 3 x basePrice.
uint32_t HallPrice(const ItemDef& item);
