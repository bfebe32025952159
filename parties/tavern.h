// The tavern (scene 4): dispatch the contracted party, short until the 20th or long until the 10th,
// once a month.
#pragma once

#include <cstdint>

#include "game/player_state.h"
#include "game/scene_id.h"
#include "parties/party_tables.h"
#include "ui/kit.h"
#include "ui/menu_page.h"

void TavernSetUp(MenuSet& menu, const DestinationTable& destinations);
// Returns 0 when the player leaves, else 4.
SceneId TavernInput(int32_t key, MenuSet& menu, PlayerState& player, const DestinationTable& destinations);
void TavernRender(Canvas& canvas, const MenuSet& menu);
