// The two data tables as the game reads them at start-up: any bytes as "Data/tova_item.txt" and
// "Data/tova_mix.txt", then everything the game does with the rows right after loading.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_debug_output.h"
#include "tests/support/temp_folder.h"
#include "workshop/item_table.h"
#include "workshop/load_item_table.h"
#include "workshop/recipe_table.h"

namespace {

void WriteFile(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WorkingFolder folder;
  static QuietDebugOutput quiet;

  WriteFile("Data/tova_item.txt", data, size);
  WriteFile("Data/tova_mix.txt", data, size);

  auto items = std::make_unique<ItemTable>();
  LoadItemTable(*items);
  RestockMarket(*items);
  for (const ItemDef& item : *items) {
    (void)FormatItemLine(item);
    (void)item.MarketCost(3, TradeDirection::Buying);
    (void)item.MarketCost(3, TradeDirection::Selling);
  }
  auto recipes = std::make_unique<RecipeTable>();
  LoadRecipeTable(*recipes);
  for (const RecipeDef& recipe : *recipes) (void)FindItemRow(*items, recipe.productId);
  return 0;
}
