// The workshop scene's state: its menu pages and what crafting keeps between keys.
#pragma once

#include <array>
#include <cstdint>

#include "ui/menu_page.h"

constexpr int kRecipeListLines = 13;

struct WorkshopState {
  MenuSet menu;
  int32_t purchaseCost = 0;  // G the count on the count entry page must buy
  int32_t listTop = 0;       // recipe row of the list's first line: 0, 13, 26, ...
  std::array<int32_t, kRecipeListLines> makeableCount{};
};
