// The town (kSceneTown): the main menu from which every place is reached, with the date and the money.
#pragma once

#include <cstdint>

#include "player/player_state.h"
#include "player/scene_id.h"
#include "ui/kit.h"

constexpr int32_t kTownRows = 6;

// Up and Down move the cursor over the six rows, wrapping; Z enters the highlighted place.
SceneId TownInput(int32_t key, int32_t& townCursor);
void TownRender(Canvas& canvas, int32_t townCursor, const PlayerState& player);
