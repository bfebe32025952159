// The recipe table: what the workshop can make, from "Data/tova_mix.txt". 22 integers a row.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

constexpr int kRecipeRowCount = 100;

struct RecipeMaterial {
  int32_t itemId = 0;  // 0: slot empty
  int32_t quantity = 0;
};

struct RecipeDef {
  int32_t productId = 0;  // 0 ends the recipe list
  std::array<int32_t, 2> leadReserved{};
  std::array<RecipeMaterial, 4> materials{};
  int32_t days = 0;      // shown only
  int32_t maxCount = 0;  // the most that may be made in one go
  std::array<int32_t, 9> tailReserved{};
};

using RecipeTable = std::array<RecipeDef, kRecipeRowCount>;

constexpr std::u16string_view kRecipeTablePath = u"Data/tova_mix.txt";

// Reads the recipe file into rows 0, 1, ... in line order; rows no line fills keep what they held.
// A missing file writes "Failure".
void LoadRecipeTable(RecipeTable& recipes, std::u16string_view path = kRecipeTablePath);
// Fills one row from a data line of the recipe file: 22 decimal columns.
void ParseRecipeLine(std::u16string_view line, RecipeDef& recipe);
