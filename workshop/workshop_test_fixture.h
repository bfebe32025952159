// A game standing in its town with small item and recipe tables, for the workshop's key-sequence tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/system_services.h"
#include "ui/text_builder.h"
#include "workshop/workshop_scene.h"

class WorkshopGameTest : public testing::Test {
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
  // Builds the workshop's pages from the tables as they are now.
  void Open() { Workshop::SetUp(game_->workshop, game_->items, game_->recipes); }
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) game_->RouteKey(key);
  }
  void Press(int32_t key, int times = 1) {
    for (int i = 0; i < times; ++i) game_->RouteKey(key);
  }

  int32_t Page() const { return game_->workshop.menu.currentPage; }
  MenuPage& PageAt(int32_t index) { return game_->workshop.menu.Page(index); }

  DebugCapture quiet_;  // the workshop's debug lines stay out of the test log
  std::unique_ptr<Game> game_ = std::make_unique<Game>();
};
