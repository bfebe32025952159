// The trading post's and the gathering hall's menus have four rows: Up and Down move one row from
// every row, and wrap only at the ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commerce/gathering_hall.h"
#include "commerce/trading_post.h"
#include "input/key_codes.h"
#include "player/player_state.h"
#include "workshop/item_table.h"

namespace {

TEST(FourRowMenusTest, UpAndDownMoveOneRowFromEveryRow) {
  struct Menu {
    const char* name;
    std::function<int32_t(int32_t row, int32_t key)> press;  // the row after key, from row
  };
  const Menu menus[] = {
      {"trading post",
       [](int32_t row, int32_t key) {
         TradingPostState state;
         state.menuRow = row;
         PlayerState player;
         player.Initialize();
         ItemTable items{};
         TradingPostInput(key, player, state, items);
         return state.menuRow;
       }},
      {"gathering hall",
       [](int32_t row, int32_t key) {
         GatheringHallState state;
         state.menuRow = row;
         PlayerState player;
         player.Initialize();
         ItemTable items{};
         HallInput(key, state, items, player);
         return state.menuRow;
       }},
  };
  for (const Menu& menu : menus) {
    for (int32_t row = 0; row < 4; ++row) {
      EXPECT_EQ(menu.press(row, kKeyUp), (row + 3) % 4) << menu.name << ": Up from row " << row;
      EXPECT_EQ(menu.press(row, kKeyDown), (row + 1) % 4) << menu.name << ": Down from row " << row;
    }
  }
}

}  // namespace
