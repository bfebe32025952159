// The adventurers' guild (scene 5): hire one of the parties, look through them, end the contract.
#pragma once

#include <cstdint>

#include "game/player_state.h"
#include "game/scene_id.h"
#include "parties/party_tables.h"
#include "ui/kit.h"
#include "ui/menu_page.h"

void GuildSetUp(MenuSet& menu, const PartyTable& parties);
// Returns 0 when the player leaves, else 5.
SceneId GuildInput(int32_t key, PlayerState& player, MenuSet& menu, const PartyTable& parties);
// The enter hook: shows the contracted menu (page 9) in place of page 1 while a party is contracted.
void GuildEnter(MenuSet& menu, const PlayerState& player);
void GuildRender(Canvas& canvas, const MenuSet& menu);
