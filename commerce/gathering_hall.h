// The gathering hall (scene 7): the month's random goods at three times their base price, a line of
// talk, and the auction on the 15th.
#pragma once

#include <cstdint>

#include "commerce/gathering_hall_state.h"
#include "game/player_state.h"
#include "game/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

// Rolls the month's goods (0 to 12 rows from 52 to 68) and the auction item (a row from 61 to 69).
void RollMonthlyStock(PlayerState& player);
// Returns 0 when the player leaves, else 7.
SceneId HallInput(int32_t key, GatheringHallState& state, ItemTable& items, PlayerState& player);
void HallRender(Canvas& canvas, const GatheringHallState& state, const ItemTable& items, const PlayerState& player);
