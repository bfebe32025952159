// The workshop (kSceneWorkshop): main menu, recipe list with paging, count entry, day entry, talk and
// messages, all as pages of its MenuSet.
#pragma once

#include <cstdint>

#include "player/player_state.h"
#include "player/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"
#include "workshop/recipe_table.h"
#include "workshop/workshop_state.h"

namespace Workshop {
// Builds the pages and fills the recipe list; the current page becomes 1.
void SetUp(WorkshopState& state, const ItemTable& items, const RecipeTable& recipes);
// The enter hook: refills the recipe list; the current page stays.
void Enter(WorkshopState& state, const ItemTable& items, const RecipeTable& recipes);
}  // namespace Workshop

// Fills page 2 with the recipes from listTop on and puts its cursor on line 0.
void FillRecipeList(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state);
// Returns kSceneTown when the player leaves, else kSceneWorkshop.
SceneId WorkshopInput(int32_t key, ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                      PlayerState& player);
// The confirm hook for the current page's highlighted row: starts, makes or rests as its page and action
// say. Returns true when the row's page link is to be followed, false when the hook has chosen the next
// page itself (or the page stays).
bool WorkshopAction(ItemTable& items, const RecipeTable& recipes, WorkshopState& state, PlayerState& player);
// Draws the current page; changes nothing.
void WorkshopRender(Canvas& canvas, const WorkshopState& state);
