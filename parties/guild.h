// The adventurers' guild (kSceneGuild): hire one of the parties, look through them, end the contract.
#pragma once

#include <cstdint>

#include "parties/party_tables.h"
#include "player/player_state.h"
#include "player/scene_id.h"
#include "ui/kit.h"
#include "ui/menu_page.h"

// Pages of the guild's menu that other code names.
constexpr int32_t kGuildMenuFree = 1;  // main menu while no party is contracted
constexpr int32_t kGuildContractList = 2;
constexpr int32_t kGuildBrowseList = 3;
constexpr int32_t kGuildTalk = 4;
constexpr int32_t kGuildLeave = 5;  // never shown: stands for leaving the scene
constexpr int32_t kGuildContractQuestion = 6;
constexpr int32_t kGuildMenuContracted = 9;  // main menu while a party is contracted
constexpr int32_t kGuildEndQuestion = 10;
constexpr int32_t kGuildShortOfMoney = 11;

// Builds the page graph from the party table; the current page becomes 1.
void GuildSetUp(MenuSet& menu, const PartyTable& parties);
// Returns kSceneTown when the player leaves, else kSceneGuild.
SceneId GuildInput(int32_t key, PlayerState& player, MenuSet& menu, const PartyTable& parties);
// The enter hook: shows the contracted menu (page 9) in place of page 1 while a party is contracted.
void GuildEnter(MenuSet& menu, const PlayerState& player);
// The confirm hook: applies the action of the highlighted row. Returns true when the row's page link is
// to be followed, false when it has chosen the next page itself.
bool GuildAction(MenuSet& menu, PlayerState& player, const PartyTable& parties);
void GuildRender(Canvas& canvas, const MenuSet& menu);
