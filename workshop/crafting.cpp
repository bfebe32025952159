/*
 * Works out how many products the stocks allow, prices the materials to buy and carries out the
 * craft. ComputeMakeable stores a line's count, which StartCountEntry turns into the upper bound
 * of the number entry. UpdateCountEntry prices again after a cursor move, and CompleteCraft pays
 * the purchaseCost left by the last pricing. That cost must therefore match the count, the recipe
 * and the stocks when CompleteCraft runs, and the recipe list's cursor must stay put in between.
 */
#include "workshop/crafting.h"

#include <algorithm>
#include <limits>

#include "ui/debug_print.h"
#include "ui/text_builder.h"
#include "workshop/item_count.h"

namespace {

constexpr int32_t kBoughtSlots = 2;  // materials 0 and 1 are shown, bought and consumed; 2 and 3 only limit
constexpr int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();

const RecipeDef& RecipeAt(const RecipeTable& recipes, int64_t row) {
  // Rows outside the table read as an empty recipe, which makes nothing.
  static const RecipeDef kNone{};
  return row >= 0 && row < kRecipeRowCount ? recipes[static_cast<size_t>(row)] : kNone;
}

const RecipeDef& RecipeOfLine(const RecipeTable& recipes, const WorkshopState& state, int32_t line) {
  // The sum is made in 64 bits, so a large listTop cannot overflow before RecipeAt checks the
  // range.
  return RecipeAt(recipes, int64_t{state.listTop} + line);
}

const RecipeDef& ChosenRecipe(const RecipeTable& recipes, const WorkshopState& state) {
  return RecipeOfLine(recipes, state, state.menu.Page(kWorkshopRecipeList).listCursor);
}

// Market stock counts for category 1 alone; other items must come from the holdings. The 64-bit
// sum cannot overflow.
int64_t AvailableUnits(const ItemDef& item) {
  return int64_t{item.owned} + (item.category == 1 ? int64_t{item.marketStock} : 0);
}

// Takes units from the holdings first and the rest from the market, never below 0 in either: with
// sound recipe data the makeable count already keeps both at 0 or more.
void Consume(ItemDef& item, int32_t units) {
  // For 5 units with 2 owned and 10 on the market, 2 come from the holdings and 3 from the market,
  // leaving 0 and 7. A negative stock gives nothing and stays as it is.
  const int32_t fromOwned = std::clamp(item.owned, 0, units);
  item.owned -= fromOwned;
  const int32_t fromMarket = std::clamp(item.marketStock, 0, units - fromOwned);
  item.marketStock -= fromMarket;
}

}  // namespace

std::u16string ComputeMakeable(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                               int32_t line) {
  const RecipeDef& recipe = RecipeOfLine(recipes, state, line);
  int32_t& stored = state.makeableCount[static_cast<size_t>(line)];
  // Cleared first, so the early return for a missing material leaves a count of 0 behind.
  stored = 0;
  TextBuilder text;

  int64_t makeable = 0;
  for (size_t slot = 0; slot < recipe.materials.size(); ++slot) {
    const RecipeMaterial& material = recipe.materials[slot];
    if (material.itemId == 0) continue;
    const ItemDef& item = items[static_cast<size_t>(FindItemRow(items, material.itemId))];
    if (slot == 0) {
      DebugPrint(item.name);
      DebugPrint(u"\n");
    }
    // A quantity below 1 is bad data; it limits as 1 would, since each product still takes a unit.
    const int64_t perProduct = std::max(material.quantity, 1);
    const int64_t available = AvailableUnits(item);
    if (available < perProduct) {
      text << u"0 / " << recipe.maxCount;
      return text.Str();
    }
    const int64_t allowed = available / perProduct;
    // Slot 0 sets the count and later slots can lower it but not raise it. With slot 0 empty it
    // stays 0, since no allowed count is below 0.
    if (slot == 0 || allowed < makeable) makeable = allowed;
  }

  // The text shows the count before the cap, so it may read 25 / 10.
  text << static_cast<uint32_t>(makeable) << u" / " << recipe.maxCount;
  // The inner max keeps the upper bound at 0 or more, as std::clamp needs a range that is not
  // reversed. 25 makeable with maxCount 10 stores 10; 3 makeable with maxCount -2 stores 0.
  stored = static_cast<int32_t>(std::clamp<int64_t>(makeable, 0, std::max(recipe.maxCount, 0)));
  return text.Str();
}

void StartCountEntry(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state, int32_t line) {
  MenuPage& page = state.menu.Page(kWorkshopCountEntry);
  page.StartNumberEntry(state.makeableCount[static_cast<size_t>(line)], 0);
  page.numberEntry = 1;
  // Pricing looks the recipe up through the list cursor, not through line, so line must be the one
  // under that cursor. The three texts in column F are not written here but in UpdateCountEntry.
  PricePurchase(items, recipes, state);
}

void PricePurchase(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state) {
  const RecipeDef& recipe = ChosenRecipe(recipes, state);
  MenuPage& page = state.menu.Page(kWorkshopCountEntry);
  const int32_t count = page.listCursor;
  // Two 32-bit prices can add up to more than an int32_t holds, so the sum is kept in 64 bits and
  // capped when stored.
  int64_t total = 0;
  TextBuilder text;
  for (int32_t slot = 0; slot < kBoughtSlots; ++slot) {
    const RecipeMaterial& material = recipe.materials[static_cast<size_t>(slot)];
    if (slot > 0 && material.itemId == 0) {
      // Nothing of an earlier recipe may stay on the second row.
      const auto row = static_cast<size_t>(slot);
      page.columnB[row].clear();
      page.columnC[row].clear();
      page.columnD[row].clear();
      page.columnE[row].clear();
      continue;
    }
    const ItemDef& item = items[static_cast<size_t>(FindItemRow(items, material.itemId))];
    // The quantity plays no part here: one unit per product is priced, matching what CompleteCraft
    // takes. A count of 5 with 2 owned buys 3, and negative holdings count as 0.
    const int32_t toBuy = item.owned >= count ? 0 : count - std::max(item.owned, 0);
    const int32_t price = item.MarketCost(toBuy, TradeDirection::Buying);
    total += price;
    DebugPrint(price);
    DebugPrint(u"\n");

    const auto row = static_cast<size_t>(slot);
    page.columnB[row] = item.name;
    text.Clear();
    text << material.quantity;
    page.columnC[row] = text.Str();
    text.Clear();
    text << item.owned;
    page.columnD[row] = text.Str();
    text.Clear();
    text << price << u"Ｇ";
    page.columnE[row] = text.Str();
  }
  state.purchaseCost = static_cast<int32_t>(std::min<int64_t>(total, kMaxInt32));
}

void UpdateCountEntry(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                      const PlayerState& player, int32_t previousCount) {
  MenuPage& page = state.menu.Page(kWorkshopCountEntry);
  PricePurchase(items, recipes, state);
  // Tests raises alone, so lowering the count is accepted whatever the cost. A cost equal to the
  // money passes: 211 can be paid with 211, but with 210 the count goes back to 1.
  if (page.listCursor > previousCount && static_cast<uint32_t>(state.purchaseCost) > player.money) {
    page.listCursor = previousCount;
    // The first pricing was for the refused count; without this second one purchaseCost and the
    // material rows would still show it.
    PricePurchase(items, recipes, state);
  }

  const RecipeDef& recipe = ChosenRecipe(recipes, state);
  TextBuilder text;
  text << page.listCursor << u"個（最大" << recipe.maxCount << u"個）";
  page.columnF[0] = text.Str();
  text.Clear();
  text << state.purchaseCost << u"Ｇ（最大" << player.money << u"Ｇ）";
  page.columnF[1] = text.Str();
  text.Clear();
  // The days do not grow with the count: a recipe of 4 days shows 4 for one product and for three.
  if (page.listCursor >= 1) {
    text << recipe.days << u"日";
  } else {
    text << u"0日";
  }
  page.columnF[2] = text.Str();
}

void CompleteCraft(ItemTable& items, const RecipeTable& recipes, WorkshopState& state, PlayerState& player) {
  const int32_t count = state.menu.Page(kWorkshopCountEntry).listCursor;
  // Leaves before stocks or money are touched.
  if (count <= 0) {
    state.menu.currentPage = kWorkshopMainMenu;
    return;
  }
  const RecipeDef& recipe = ChosenRecipe(recipes, state);
  state.menu.currentPage = kWorkshopResult;

  ItemDef& product = items[static_cast<size_t>(FindItemRow(items, recipe.productId))];
  TextBuilder text;
  text << product.name << u"を" << count << u"個作った。";
  state.menu.Page(kWorkshopResult).prompt = text.Str();
  product.owned = AddToCount(product.owned, count);

  // One unit of each shown material per product, whatever its quantity (which only limits the count).
  for (int32_t slot = 0; slot < kBoughtSlots; ++slot) {
    const RecipeMaterial& material = recipe.materials[static_cast<size_t>(slot)];
    if (slot > 0 && material.itemId == 0) continue;
    Consume(items[static_cast<size_t>(FindItemRow(items, material.itemId))], count);
  }
  // The subtraction is unsigned and would wrap if the cost exceeded the money. UpdateCountEntry
  // takes back raises that cannot be paid, so this holds while the money and purchaseCost stay as
  // it left them.
  player.money -= static_cast<uint32_t>(state.purchaseCost);
}
