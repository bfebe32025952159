// A game standing in its town with small item and recipe tables, for the workshop's key-sequence tests.
#pragma once

#include <string>
#include <utility>

#include "game/game.h"
#include "os/system_services.h"
#include "tests/support/scene_game.h"
#include "ui/text_builder.h"
#include "workshop/workshop_scene.h"

class WorkshopGameTest : public SceneTest {
 protected:
  void SetUp() override { game_->player.Initialize(); }

  ItemDef& Item(size_t row, int32_t id, std::u16string name, int32_t category = 0) {
    ItemDef& item = game_->items[row];
    item.id = id;
    item.name = std::move(name);
    item.category = category;
    item.description = item.name + u"の説明";
    return item;
  }
  RecipeDef& Recipe(size_t row, int32_t productId, RecipeMaterial m0, RecipeMaterial m1, int32_t days,
                    int32_t maxCount) {
    RecipeDef& recipe = game_->recipes[row];
    recipe.productId = productId;
    recipe.materials[0] = m0;
    recipe.materials[1] = m1;
    recipe.days = days;
    recipe.maxCount = maxCount;
    return recipe;
  }
  // Recipe 0: a chair (id 30) from one wood (id 10, 3 owned, not sold at the post) and one ore (id 20,
  // none owned, 10 of a standard 10 at the market at 100 G), at most 5 at once, 4 days. The wood allows 3
  // chairs; the ore for them is bought at 100, 111 and 125 G (100 x 10 / 10, 9, 8, truncated), so 100,
  // 211 and 336 G for 1, 2 and 3 chairs.
  void AddChairRecipe() {
    Item(1, 10, u"木材").owned = 3;
    ItemDef& ore = Item(2, 20, u"鉱石", 1);
    ore.basePrice = 100;
    ore.standardStock = 10;
    ore.marketStock = 10;
    Item(3, 30, u"椅子");
    Recipe(0, 30, {10, 1}, {20, 1}, 4, 5);
  }
  // Builds the workshop's pages from the tables as they are now.
  void Open() { Workshop::SetUp(game_->workshop, game_->items, game_->recipes); }

  int32_t Page() const { return game_->workshop.menu.currentPage; }
  MenuPage& PageAt(int32_t index) { return game_->workshop.menu.Page(index); }

  DebugCapture quiet_;  // the workshop's debug lines stay out of the test log
};
