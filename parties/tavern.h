// The tavern (kSceneTavern): dispatch the contracted party, short until the 20th or long until the 10th,
// once a month.
#pragma once

#include <cstdint>

#include "parties/party_tables.h"
#include "player/player_state.h"
#include "player/scene_id.h"
#include "ui/kit.h"
#include "ui/menu_page.h"

// Pages of the tavern's menu that other code names.
constexpr int32_t kTavernMenu = 1;
constexpr int32_t kTavernShortList = 2;
constexpr int32_t kTavernLongList = 3;
constexpr int32_t kTavernTalk = 4;
constexpr int32_t kTavernLeave = 5;  // never shown: stands for leaving the scene
constexpr int32_t kTavernShortQuestion = 6;
constexpr int32_t kTavernLongQuestion = 7;
constexpr int32_t kTavernShortTooLate = 9;
constexpr int32_t kTavernLongTooLate = 10;
constexpr int32_t kTavernShortOfMoney = 11;
constexpr int32_t kTavernNoContract = 12;
constexpr int32_t kTavernAlreadyDispatched = 14;

// The last day of the month on which each kind of dispatch may still be requested.
constexpr uint32_t kShortDispatchLastDay = 20;
constexpr uint32_t kLongDispatchLastDay = 10;

// Builds the page graph from the destination table; the current page becomes 1.
void TavernSetUp(MenuSet& menu, const DestinationTable& destinations);
// Returns kSceneTown when the player leaves, else kSceneTavern.
SceneId TavernInput(int32_t key, MenuSet& menu, PlayerState& player, const DestinationTable& destinations);
// The confirm hook: applies the action of the highlighted row. Returns true when the row's page link is
// to be followed, false when it has chosen the next page itself (a refusal).
bool TavernAction(MenuSet& menu, PlayerState& player, const DestinationTable& destinations);
void TavernRender(Canvas& canvas, const MenuSet& menu);
