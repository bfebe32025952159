/*
 * Feeds key codes one by one to Game::RouteKey and builds item rows for the scene tests, with both
 * list forms of PressKeys sharing one template.
 */
#include "tests/support/scene_game.h"

#include <utility>

namespace {

template <typename Keys>
void RouteEach(Game& game, const Keys& keys) {
  for (int32_t key : keys) game.RouteKey(key);
}

}  // namespace

void PressKeys(Game& game, std::initializer_list<int32_t> keys) {
  RouteEach(game, keys);
}

void PressKeys(Game& game, const std::vector<int32_t>& keys) {
  RouteEach(game, keys);
}

void PressKey(Game& game, int32_t key, int32_t times) {
  // A count of zero or less presses nothing.
  for (int32_t i = 0; i < times; ++i) game.RouteKey(key);
}

ItemDef FixtureItem(int32_t id, std::u16string name, int32_t category, int32_t basePrice,
                    int32_t standardStock, int32_t marketStock, int32_t owned) {
  ItemDef item;
  item.id = id;
  item.name = std::move(name);
  item.category = category;
  item.basePrice = basePrice;
  item.standardStock = standardStock;
  item.marketStock = marketStock;
  item.owned = owned;
  // Reads item.name, not the parameter, whose text has been moved out by now.
  item.description = item.name + u"の説明";
  return item;
}
