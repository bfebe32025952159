// What the scene tests share besides the screen: keys pressed through the game's own routing, a game
// started in a scene, item rows built in one call, and a generator state that leads to a wanted draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "commerce/game_random.h"
#include "game/game.h"

// Keys as a player presses them: each one routed as the shell routes it, in order.
void PressKeys(Game& game, std::initializer_list<int32_t> keys);
void PressKeys(Game& game, const std::vector<int32_t>& keys);
void PressKey(Game& game, int32_t key, int32_t times = 1);

// An item row; its description is its name and "の説明".
ItemDef FixtureItem(int32_t id, std::u16string name, int32_t category, int32_t basePrice,
                    int32_t standardStock, int32_t marketStock, int32_t owned);

// A game for the scene tests, on the heap (its tables make it large), with keys pressed on it through
// the game's own routing. Made without a scene it is a Game as constructed; made in `scene` it stands
// there on the start values of the player, with an item table of placeholder rows.
struct SceneGame {
  SceneGame() = default;
  explicit SceneGame(SceneId scene) {
    game_->player.Initialize();
    game_->scene = scene;
  }

  void Press(std::initializer_list<int32_t> keys) { PressKeys(*game_, keys); }
  void Press(int32_t key, int32_t times = 1) { PressKey(*game_, key, times); }
  ItemDef& Row(int32_t row) { return game_->items[static_cast<size_t>(row)]; }
  PlayerState& Player() { return game_->player; }

  std::unique_ptr<Game> game_ = std::make_unique<Game>();
};

// The same game as the fixture of a scene test suite.
class SceneTest : public testing::Test, public SceneGame {};

// The generator state whose next draw satisfies `wanted`, searched from state `from` on.
template <typename Predicate>
uint32_t StateBeforeDraw(Predicate wanted, uint32_t from = 1) {
  for (uint32_t state = from;; ++state) {
    SetGameRandomState(state);
    if (wanted(GameRandom())) return state;
  }
}
