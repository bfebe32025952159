// The workshop scene's state: its menu pages and what crafting keeps between keys.
#pragma once

#include <array>
#include <cstdint>

#include "ui/menu_page.h"

constexpr int kRecipeListLines = 13;

// The pages of the workshop's MenuSet. Page 5 is none: following a link to it leaves the workshop.
constexpr int32_t kWorkshopMainMenu = 1;
constexpr int32_t kWorkshopRecipeList = 2;
constexpr int32_t kWorkshopDayEntry = 3;
constexpr int32_t kWorkshopTalk = 4;
constexpr int32_t kWorkshopLeave = 5;
constexpr int32_t kWorkshopCountEntry = 6;
constexpr int32_t kWorkshopShortage = 8;
constexpr int32_t kWorkshopResult = 9;

// Page layouts, read only by the drawing routine.
constexpr int32_t kWorkshopKindMainMenu = 10;
constexpr int32_t kWorkshopKindRecipeList = 11;
constexpr int32_t kWorkshopKindTalk = 12;
constexpr int32_t kWorkshopKindDayEntry = 13;
constexpr int32_t kWorkshopKindCountEntry = 20;
constexpr int32_t kWorkshopKindMessage = 21;  // a message over the recipe list

struct WorkshopState {
  MenuSet menu;
  int32_t purchaseCost = 0;  // G the count on the count entry page must buy
  int32_t listTop = 0;       // recipe row of the list's first line: 0, 13, 26, ...
  std::array<int32_t, kRecipeListLines> makeableCount{};
};
