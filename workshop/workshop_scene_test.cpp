/*
 * Drives the workshop with key sequences and checks the scene, page, list and stocks they leave
 * behind. Open builds the pages but leaves the game in the town, so a test that needs the workshop
 * itself first presses Z to enter. The tables are filled before Open, which copies their recipes
 * into the list page. The last test swaps the small tables for the shipped ones and checks rules
 * that must hold after each key.
 */
#include "workshop/workshop_scene.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "tests/support/workshop_fixture.h"
#include "workshop/load_item_table.h"

namespace {

class WorkshopSceneTest : public WorkshopGameTest {
 protected:
  // Recipes 0 to count - 1 taking r days, recipe r making item row r % 40 + 1 from the one material that
  // row 60 holds plenty of.
  void FillRecipes(int count) {
    Item(60, 500, u"素材").owned = 100;
    for (int r = 0; r < count; ++r) {
      // Products stay in item rows 1 to 40, clear of the material in row 60. Recipe 99 gives 99 %
      // 40 = 19, so it shares item row 20 with recipes 19 and 59.
      const int32_t product = r % 40;
      TextBuilder name;
      name << u"品" << product;
      Item(static_cast<size_t>(product + 1), 100 + product, name.Str());
      // Days equal the recipe row, so column D tells recipes apart even where their products
      // repeat.
      Recipe(static_cast<size_t>(r), 100 + product, {500, 1}, {}, r, 10);
    }
  }
  MenuPage& List() { return PageAt(kWorkshopRecipeList); }
};

TEST_F(WorkshopSceneTest, SetUpBuildsTheMainMenu) {
  Open();
  const MenuPage& menu = PageAt(kWorkshopMainMenu);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  EXPECT_EQ(menu.kind, 10);
  EXPECT_EQ(menu.rowCount, 4u);
  EXPECT_EQ(menu.columnB[3], u"出る");
  EXPECT_EQ(menu.columnF[2], u"ヴェルマーと話す。");
  EXPECT_EQ(PageAt(kWorkshopCountEntry).headers[3], u"追加購入");
  EXPECT_EQ(PageAt(kWorkshopTalk).columnF[0], u"フィオネお嬢様、工房のほうは順調です。");
}

TEST_F(WorkshopSceneTest, MainMenuWrapsAndLeaves) {
  Open();
  Press(kKeyZ);
  ASSERT_EQ(game_->scene, kSceneWorkshop);
  Press(kKeyUp);
  EXPECT_EQ(PageAt(kWorkshopMainMenu).listCursor, 3) << "Up on 作る highlights 出る";
  Press(kKeyDown);
  EXPECT_EQ(PageAt(kWorkshopMainMenu).listCursor, 0) << "Down on 出る highlights 作る";
  Press({kKeyLeft, kKeyRight});
  EXPECT_EQ(Page(), kWorkshopMainMenu);

  Press({kKeyUp, kKeyZ});  // 出る
  EXPECT_EQ(game_->scene, kSceneTown);
  // Page 5 only signals leaving and is no page to stand on, so the current page must still be 1
  // for the next entry.
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  Press(kKeyZ);
  EXPECT_EQ(game_->scene, kSceneWorkshop);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  EXPECT_EQ(PageAt(kWorkshopMainMenu).listCursor, 3) << "the highlight stays on 出る";

  Press(kKeyX);
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
}

TEST_F(WorkshopSceneTest, PagesLeadWhereTheirLinksSay) {
  FillRecipes(2);
  Open();
  Press(kKeyZ);
  struct Step {
    int32_t key, page;
  };
  // Each step gives a key and the page expected after it. The second Z on 話す works without moving
  // because the main menu keeps its highlight, which is also why two Ups are needed to get back to
  // 作る.
  const Step steps[] = {
      {kKeyDown, 1}, {kKeyDown, 1}, {kKeyZ, 4},                                                    // 話す
      {kKeyUp, 4},   {kKeyZ, 1},    {kKeyZ, 4}, {kKeyX, 1}, {kKeyUp, 1}, {kKeyUp, 1}, {kKeyZ, 2},  // 作る
      {kKeyZ, 6},    {kKeyX, 2},    {kKeyX, 1}, {kKeyZ, 2}, {kKeyZ, 6},  {kKeyUp, 6}, {kKeyZ, 9}, {kKeyX, 1},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    Press(steps[i].key);
    EXPECT_EQ(Page(), steps[i].page) << "step " << i;
    EXPECT_EQ(game_->scene, kSceneWorkshop) << "step " << i;
  }
  // One Up on the count entry page asked for a single piece of recipe 0, whose product is item row
  // 1.
  EXPECT_EQ(game_->items[1].owned, 1);
}

TEST_F(WorkshopSceneTest, ThirteenRecipesFillOnePage) {
  FillRecipes(13);
  Open();
  Press({kKeyZ, kKeyZ});
  EXPECT_EQ(List().rowCount, 13u);
  EXPECT_EQ(List().columnB[12], u"品12");
  Press(kKeyUp);
  EXPECT_EQ(List().listCursor, 12) << "the list wraps";
  Press(kKeyRight);
  EXPECT_EQ(game_->workshop.listTop, 0);
  EXPECT_EQ(List().listCursor, 0);
  EXPECT_EQ(List().rowCount, 13u);
}

TEST_F(WorkshopSceneTest, FourteenRecipesPageByThirteen) {
  FillRecipes(14);
  Open();
  Press({kKeyZ, kKeyZ, kKeyDown, kKeyRight});
  EXPECT_EQ(game_->workshop.listTop, 13);
  EXPECT_EQ(List().rowCount, 1u);
  EXPECT_EQ(List().columnB[0], u"品13");
  EXPECT_EQ(List().columnE[0], u"100 / 10");
  EXPECT_EQ(List().listCursor, 0);
  Press({kKeyDown, kKeyUp});
  EXPECT_EQ(List().listCursor, 0) << "one line wraps onto itself";
  // A further page would start at 26, past the 14 recipes, so the top stays.
  Press(kKeyRight);
  EXPECT_EQ(game_->workshop.listTop, 13);
  Press({kKeyZ, kKeyUp, kKeyZ});
  EXPECT_EQ(game_->items[14].owned, 1) << "line 0 of the second page is recipe 13";
  Press({kKeyZ, kKeyZ});  // main menu, 作る: the list page keeps its top
  EXPECT_EQ(game_->workshop.listTop, 13);
  Press(kKeyLeft);
  EXPECT_EQ(game_->workshop.listTop, 0);
  EXPECT_EQ(List().rowCount, 13u);
  Press(kKeyLeft);
  EXPECT_EQ(game_->workshop.listTop, 0);
}

TEST_F(WorkshopSceneTest, AFullTableEndsTheListAtRowNinetyNine) {
  FillRecipes(100);
  Open();
  Press({kKeyZ, kKeyZ});
  // Seven presses reach 7 * 13 = 91; the eighth would reach 104, past the table's end, and must
  // change nothing. Rows 91 to 99 leave nine lines.
  Press(kKeyRight, 8);
  EXPECT_EQ(game_->workshop.listTop, 91);
  EXPECT_EQ(List().rowCount, 9u);
  EXPECT_EQ(List().columnD[8], u"99");
}

TEST_F(WorkshopSceneTest, AnEmptyRecipeListDoesNothingButGoBack) {
  Open();
  Press({kKeyZ, kKeyZ});
  ASSERT_EQ(Page(), kWorkshopRecipeList);
  EXPECT_EQ(List().rowCount, 0u);
  Press({kKeyUp, kKeyDown, kKeyZ, kKeyRight, kKeyLeft});
  EXPECT_EQ(Page(), kWorkshopRecipeList);
  EXPECT_EQ(List().listCursor, 0);
  Press(kKeyX);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
}

TEST_F(WorkshopSceneTest, EnteringRefillsTheListAndPutsTheCursorOnLineZero) {
  FillRecipes(3);
  Open();
  Press({kKeyZ, kKeyZ, kKeyDown, kKeyDown, kKeyX, kKeyX});  // back in the town
  EXPECT_EQ(List().listCursor, 2);
  // Changing the stock while in the town shows that entering rereads the items instead of keeping
  // the old "100 / 10".
  game_->items[60].owned = 7;
  Press(kKeyZ);
  EXPECT_EQ(List().listCursor, 0);
  EXPECT_EQ(List().columnE[0], u"7 / 10");
  EXPECT_EQ(Page(), kWorkshopMainMenu) << "the enter hook keeps the page";
}

// Long random key runs over the shipped tables: whatever the keys, no stock goes below 0, money only
// falls and never wraps, and the highlighted row stays on a filled one.
TEST_F(WorkshopGameTest, RandomKeysKeepTheStocksAndTheMoneySound) {
  LoadItemTable(game_->items);
  LoadRecipeTable(game_->recipes);
  RestockMarket(game_->items);
  Open();
  const int32_t keys[] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyZ, kKeyZ, kKeyX};
  // A fixed seed repeats the same keys on each run, so a reported step number can be reproduced.
  uint32_t seed = 12345;
  uint32_t money = game_->player.money;
  for (int step = 0; step < 20000; ++step) {
    if (game_->scene != kSceneWorkshop) {
      game_->townCursor = 0;
      Press(kKeyZ);
    }
    seed = seed * 1103515245u + 12345u;
    // The upper bits choose the key because the low bits of such a generator repeat after short
    // cycles. The first seed becomes 3554416254, whose upper half 54236 is divisible by 7, giving
    // kKeyUp.
    Press(keys[(seed >> 16) % std::size(keys)]);
    // Money is unsigned, so overspending would wrap to a huge value and fail this comparison with
    // the previous step.
    ASSERT_LE(game_->player.money, money) << "step " << step;
    money = game_->player.money;
    for (const ItemDef& item : game_->items) {
      ASSERT_GE(item.owned, 0) << "step " << step;
      ASSERT_GE(item.marketStock, 0) << "step " << step;
    }
    const MenuPage& list = PageAt(kWorkshopRecipeList);
    // An empty list has no filled row for the cursor to stand on.
    if (list.rowCount > 0) {
      ASSERT_GE(list.listCursor, 0);
      ASSERT_LT(list.listCursor, static_cast<int32_t>(list.rowCount));
    }
  }
  // The checks in the loop would also pass if nothing were ever bought; this one fails such a run.
  EXPECT_LT(game_->player.money, 20000u) << "the run made something";
}

}  // namespace
