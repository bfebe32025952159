// Test fixtures for the commerce scenes: a started game with a small item table, and keys pressed
// through the game's own key routing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "commerce/game_random.h"
#include "game/game.h"

inline ItemDef FixtureItem(int32_t id, std::u16string name, int32_t category, int32_t basePrice,
                           int32_t standardStock, int32_t marketStock, int32_t owned) {
  ItemDef item;
  item.id = id;
  item.name = std::move(name);
  item.category = category;
  item.basePrice = basePrice;
  item.standardStock = standardStock;
  item.marketStock = marketStock;
  item.owned = owned;
  item.description = item.name + u"の説明";
  return item;
}

// A game on the start values of the player, in `scene`, with an item table of placeholder rows.
struct CommerceGame {
  Game game;

  explicit CommerceGame(SceneId scene) {
    game.player.Initialize();
    game.scene = scene;
  }
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) game.RouteKey(key);
  }
  ItemDef& Row(int32_t row) { return game.items[static_cast<size_t>(row)]; }
  PlayerState& Player() { return game.player; }
};

// The generator state whose next draw satisfies `wanted`, searched from state `from` on.
template <typename Predicate>
uint32_t StateBeforeDraw(Predicate wanted, uint32_t from = 1) {
  for (uint32_t state = from;; ++state) {
    SetGameRandomState(state);
    if (wanted(GameRandom())) return state;
  }
}
