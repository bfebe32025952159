// Making products in the workshop: the makeable count of a recipe line, the count entry (page 6) with
// the price of the materials to buy, and the craft itself. The recipe worked on is always the one under
// the recipe list's cursor (recipe row listTop + page 2's listCursor).
#pragma once

#include <cstdint>
#include <string>

#include "player/player_state.h"
#include "workshop/item_table.h"
#include "workshop/recipe_table.h"
#include "workshop/workshop_state.h"

// Stores the largest count of recipe line `line` that the stocks allow now (at most maxCount) in
// makeableCount and returns the list text "m / maxCount", m not yet capped. The debugger output shows
// the name of material 0.
std::u16string ComputeMakeable(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                               int32_t line);
// Makes page 6 a number entry from 0 up to line's makeable count and prices the count 0.
void StartCountEntry(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state, int32_t line);
// Sets purchaseCost and page 6's material rows for the count on page 6: the units of materials 0 and 1
// that the holdings lack are bought at the market price.
void PricePurchase(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state);
// After Up or Down moved the count from previousCount: a raise the money cannot pay is taken back; then
// the three lines on count, cost and days are written.
void UpdateCountEntry(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                      const PlayerState& player, int32_t previousCount);
// Z on page 6: count 0 goes back to the main menu; otherwise the product is added, one unit of materials
// 0 and 1 taken per product (holdings first, then the market), the purchase paid, and page 9 tells.
void CompleteCraft(ItemTable& items, const RecipeTable& recipes, WorkshopState& state, PlayerState& player);
