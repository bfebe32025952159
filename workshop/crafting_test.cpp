/*
 * Plays the craft through key presses, from the town over the recipe list to the count entry, and
 * checks page texts, stocks and money after each stage. The fixture's chair recipe gives the
 * starting numbers: three wood held, no ore held, ten ore on the market. Tests that need other
 * numbers change holdings or recipe row 0 before they open the workshop, because the list keeps
 * the counts from the time it was filled. The count entry then limits Up by those counts and by
 * the money.
 */
#include "workshop/crafting.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "os/system_services.h"
#include "tests/support/workshop_fixture.h"

namespace {

class CraftingTest : public WorkshopGameTest {
 protected:
  void SetUp() override {
    WorkshopGameTest::SetUp();
    // Row 0 makes chairs (id 30) from wood (id 10) and ore (id 20); a test may overwrite the row
    // afterwards.
    AddChairRecipe();
  }
  // From the town into the count entry of recipe line 0.
  void EnterCountEntry() {
    // The three Z presses choose the workshop, then 作る, then the recipe under the cursor.
    Open();
    Press({kKeyZ, kKeyZ, kKeyZ});
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(Page(), kWorkshopCountEntry);
  }
  MenuPage& Entry() { return PageAt(kWorkshopCountEntry); }
};

TEST_F(CraftingTest, ThreeChairsFromTheWoodWithTheOreBought) {
  Open();
  Press(kKeyZ);  // town row 0: the workshop, on its main menu
  EXPECT_EQ(game_->scene, kSceneWorkshop);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  Press(kKeyZ);  // 作る
  ASSERT_EQ(Page(), kWorkshopRecipeList);
  // Wood allows 3 / 1 = 3 and ore (0 held + 10 on the market) / 1 = 10; the smaller one is shown
  // beside the recipe's maxCount of 5.
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"3 / 5");
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnB[0], u"椅子");
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnD[0], u"4");

  Press(kKeyZ);
  ASSERT_EQ(Page(), kWorkshopCountEntry);
  // Until Up or Down is pressed, the lines hold an opening text that differs from the later one:
  // 最高 with a maximum of 0 and an ASCII closing bracket. The real limit is already in listFirst.
  EXPECT_EQ(Entry().columnF[0], u"0個（最高0個)");
  EXPECT_EQ(Entry().columnF[1], u"0Ｇ（最高0Ｇ)");
  EXPECT_EQ(Entry().columnF[2], u"0日");
  EXPECT_EQ(Entry().listFirst, 3);
  EXPECT_EQ(game_->workshop.purchaseCost, 0);
  EXPECT_EQ(Entry().columnB[0], u"木材");
  EXPECT_EQ(Entry().columnE[1], u"0Ｇ");

  struct Step {
    int32_t count, cost;
    const char16_t* countLine;
    const char16_t* costLine;
  };
  // Each ore is priced at the stock before it leaves: 100 x 10/10 = 100, 100 x 10/9 = 111, 100 x
  // 10/8 = 125, so the sums run 100, 211, 336. The count line names maxCount 5 although Up stops
  // at the makeable 3.
  const Step steps[] = {
      {1, 100, u"1個（最大5個）", u"100Ｇ（最大20000Ｇ）"},
      {2, 211, u"2個（最大5個）", u"211Ｇ（最大20000Ｇ）"},
      {3, 336, u"3個（最大5個）", u"336Ｇ（最大20000Ｇ）"},
      {3, 336, u"3個（最大5個）", u"336Ｇ（最大20000Ｇ）"},  // Up at the maximum holds
  };
  for (const Step& step : steps) {
    Press(kKeyUp);
    EXPECT_EQ(Entry().listCursor, step.count);
    EXPECT_EQ(game_->workshop.purchaseCost, step.cost);
    EXPECT_EQ(Entry().columnF[0], step.countLine);
    EXPECT_EQ(Entry().columnF[1], step.costLine);
    // The days are the recipe's own figure and are not multiplied by the count.
    EXPECT_EQ(Entry().columnF[2], u"4日");
  }
  EXPECT_EQ(Entry().columnB[1], u"鉱石");
  // Columns C, D and E of a material row are the quantity per product, the units held and the cost
  // of the units to buy.
  EXPECT_EQ(Entry().columnC[1], u"1");
  EXPECT_EQ(Entry().columnD[1], u"0");
  EXPECT_EQ(Entry().columnE[1], u"336Ｇ");
  EXPECT_EQ(Entry().columnE[0], u"0Ｇ");

  Press(kKeyZ);
  EXPECT_EQ(Page(), kWorkshopResult);
  EXPECT_EQ(PageAt(kWorkshopResult).prompt, u"椅子を3個作った。");
  EXPECT_EQ(game_->items[1].owned, 0);
  EXPECT_EQ(game_->items[2].owned, 0);
  EXPECT_EQ(game_->items[2].marketStock, 7);
  EXPECT_EQ(game_->items[3].owned, 3);
  EXPECT_EQ(game_->player.money, 20000u - 336u);
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"3 / 5") << "the list keeps the counts of its fill";

  Press(kKeyZ);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  EXPECT_EQ(game_->scene, kSceneWorkshop);
}

TEST_F(CraftingTest, ConfirmingAStaleLineRecountsItAndShowsTheShortage) {
  EnterCountEntry();
  Press(kKeyUp, 3);
  // Making 3 used up the wood, so the list's "3 / 5" is out of date when the line is confirmed
  // again.
  Press({kKeyZ, kKeyZ, kKeyZ});  // make 3, back to the main menu, 作る: the list was not refilled
  ASSERT_EQ(Page(), kWorkshopRecipeList);
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"3 / 5");
  // Capturing starts here so that only the recount's output is compared.
  DebugCapture debug;
  Press(kKeyZ);
  EXPECT_EQ(Page(), kWorkshopShortage);
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"0 / 5");
  EXPECT_EQ(game_->workshop.makeableCount[0], 0);
  EXPECT_EQ(debug.Text(), u"木材\nempty\n");
  EXPECT_EQ(Entry().listCursorOn, 0);
}

TEST_F(CraftingTest, BuysOnlyTheUnitsTheHoldingsLack) {
  game_->items[1].owned = 10;
  game_->items[2].owned = 2;
  Recipe(0, 30, {10, 1}, {20, 1}, 4, 9);
  EnterCountEntry();
  // Wood gives 10 / 1 and ore (2 + 10) / 1 = 12, so 10 is shown uncapped beside maxCount 9.
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"10 / 9");
  Press(kKeyUp, 2);
  EXPECT_EQ(game_->workshop.purchaseCost, 0) << "the two owned units cover a count of 2";
  Press(kKeyUp, 3);
  EXPECT_EQ(Entry().listCursor, 5);
  // Five ore are needed and two are held; the other three cost 100 + 111 + 125.
  EXPECT_EQ(game_->workshop.purchaseCost, 336) << "3 units bought, priced from the market's stock down";
  EXPECT_EQ(Entry().columnD[1], u"2");
  Press(kKeyZ);
  EXPECT_EQ(game_->items[2].owned, 0);
  EXPECT_EQ(game_->items[2].marketStock, 7);
  EXPECT_EQ(game_->items[1].owned, 5);
  EXPECT_EQ(game_->player.money, 20000u - 336u);
}

TEST_F(CraftingTest, TheMoneyLimitsTheCount) {
  struct Case {
    uint32_t money;
    int32_t count, cost;
  };
  // The amounts sit on both sides of a price step: 211 just pays for two chairs, while 210 falls
  // back to one at 100. With 99 even the first raise is taken back.
  const Case cases[] = {{250, 2, 211}, {211, 2, 211}, {210, 1, 100}, {99, 0, 0}, {336, 3, 336}};
  for (const Case& c : cases) {
    // GoogleTest calls SetUp once per test, so each amount repeats it, on the new Game left by the
    // pass before.
    SetUp();
    game_->player.money = c.money;
    EnterCountEntry();
    // Presses past the affordable count change nothing, since each refused raise restores the
    // previous count.
    Press(kKeyUp, 5);
    EXPECT_EQ(Entry().listCursor, c.count) << c.money;
    EXPECT_EQ(game_->workshop.purchaseCost, c.cost) << c.money;
    TextBuilder costLine;
    costLine << c.cost << u"Ｇ（最大" << c.money << u"Ｇ）";
    EXPECT_EQ(Entry().columnF[1], costLine.Str());
    Press(kKeyZ);
    EXPECT_EQ(Page(), c.count == 0 ? kWorkshopMainMenu : kWorkshopResult) << c.money;
    EXPECT_EQ(game_->player.money, c.money - static_cast<uint32_t>(c.cost));
    EXPECT_EQ(game_->items[3].owned, c.count);
    game_ = std::make_unique<Game>();
  }
}

TEST_F(CraftingTest, DownToZeroAndAZeroCountMakesNothing) {
  EnterCountEntry();
  // The third Down comes at count 0 and must hold there.
  Press({kKeyUp, kKeyUp, kKeyDown, kKeyDown, kKeyDown});
  EXPECT_EQ(Entry().listCursor, 0);
  EXPECT_EQ(Entry().columnF[0], u"0個（最大5個）");
  EXPECT_EQ(Entry().columnF[1], u"0Ｇ（最大20000Ｇ）");
  EXPECT_EQ(Entry().columnF[2], u"0日");
  Press(kKeyZ);
  EXPECT_EQ(Page(), kWorkshopMainMenu);
  EXPECT_EQ(game_->items[1].owned, 3);
  EXPECT_EQ(game_->items[3].owned, 0);
  EXPECT_EQ(game_->player.money, 20000u);
}

TEST_F(CraftingTest, QuantityLimitsTheCountButEachProductTakesOneUnit) {
  game_->items[1].owned = 10;
  // Ten wood at quantity 2 limit the count to 5, yet five products take only five units.
  Recipe(0, 30, {10, 2}, {}, 1, 10);
  EnterCountEntry();
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"5 / 10");
  Press(kKeyUp, 7);
  EXPECT_EQ(Entry().listCursor, 5);
  EXPECT_EQ(Entry().columnC[0], u"2");
  EXPECT_EQ(Entry().columnB[1], u"") << "an empty second slot leaves the second row empty";
  Press(kKeyZ);
  EXPECT_EQ(game_->items[1].owned, 5);
  EXPECT_EQ(game_->items[3].owned, 5);
}

TEST_F(CraftingTest, AQuantityBelowOneLimitsAsOne) {
  // A quantity of 0 or -4 divides as 1, which also avoids a division by zero: 3 wood give 3.
  for (int32_t quantity : {0, -4}) {
    Recipe(0, 30, {10, quantity}, {}, 1, 10);
    Open();
    Press({kKeyZ, kKeyZ});
    EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"3 / 10") << quantity;
    EXPECT_EQ(game_->workshop.makeableCount[0], 3) << quantity;
    Press({kKeyX, kKeyX});
  }
}

TEST_F(CraftingTest, SlotsTwoAndThreeOnlyLimit) {
  game_->items[1].owned = 10;
  Item(4, 40, u"釘").owned = 4;
  RecipeDef& recipe = Recipe(0, 30, {10, 1}, {}, 1, 10);
  // Four nails at quantity 2 limit the count to 2. Crafting takes units from slots 0 and 1 only,
  // so all four nails remain.
  recipe.materials[3] = {40, 2};
  EnterCountEntry();
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"2 / 10");
  Press(kKeyUp, 3);
  Press(kKeyZ);
  EXPECT_EQ(game_->items[3].owned, 2);
  EXPECT_EQ(game_->items[1].owned, 8);
  EXPECT_EQ(game_->items[4].owned, 4);
}

TEST_F(CraftingTest, TheListShowsTheUncappedCountAndTheEntryStopsAtMaxCount) {
  game_->items[1].owned = 25;
  Recipe(0, 30, {10, 1}, {}, 2, 10);
  EnterCountEntry();
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"25 / 10");
  // The stored count is capped at maxCount while the list text keeps the uncapped 25.
  EXPECT_EQ(game_->workshop.makeableCount[0], 10);
  Press(kKeyUp, 11);
  EXPECT_EQ(Entry().listCursor, 10);
  EXPECT_EQ(Entry().columnF[0], u"10個（最大10個）");
}

TEST_F(CraftingTest, AnUnknownProductLandsInRowZero) {
  // No row has id 99, so FindItemRow returns 0 and the product takes the name and the holding of
  // row 0.
  Recipe(0, 99, {10, 1}, {}, 1, 5);
  EnterCountEntry();
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnB[0], u"ダミー");
  Press(kKeyUp);
  Press(kKeyZ);
  EXPECT_EQ(PageAt(kWorkshopResult).prompt, u"ダミーを1個作った。");
  EXPECT_EQ(game_->items[0].owned, 1);
}

TEST_F(CraftingTest, UnmakeableRecipesShowTheShortage) {
  struct Case {
    const char* name;
    RecipeMaterial m0, m1;
    int32_t maxCount;
    const char16_t* listText;
  };
  // The whole-number division gives 0 for 3 wood / 4 and for 10 ore / 11, and an empty first slot
  // gives 0 whatever the ore allows. In the last two cases the materials would do for 3, but
  // maxCount leaves nothing to make.
  const Case cases[] = {
      {"material missing", {10, 4}, {20, 1}, 5, u"0 / 5"},
      {"second material missing", {10, 1}, {20, 11}, 5, u"0 / 5"},
      {"empty first slot", {}, {20, 1}, 5, u"0 / 5"},
      {"maxCount 0", {10, 1}, {20, 1}, 0, u"3 / 0"},
      {"negative maxCount", {10, 1}, {20, 1}, -2, u"3 / -2"},
  };
  for (const Case& c : cases) {
    Recipe(0, 30, c.m0, c.m1, 4, c.maxCount);
    // The pass before ended in the recipe list, so page and scene are put back by hand before the
    // workshop is opened again.
    game_->workshop.menu.currentPage = kWorkshopMainMenu;
    game_->scene = kSceneTown;
    Open();
    DebugCapture debug;
    Press({kKeyZ, kKeyZ});
    EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], c.listText) << c.name;
    Press(kKeyZ);
    EXPECT_EQ(Page(), kWorkshopShortage) << c.name;
    EXPECT_NE(debug.Text().find(u"empty\n"), std::u16string::npos) << c.name;
    // Up and Down must not leave the shortage page.
    Press({kKeyUp, kKeyDown});
    EXPECT_EQ(Page(), kWorkshopShortage) << c.name;
    Press(kKeyZ);
    EXPECT_EQ(Page(), kWorkshopRecipeList) << c.name;
    Press({kKeyZ, kKeyX});
    EXPECT_EQ(Page(), kWorkshopRecipeList) << c.name << ": X on the shortage goes back to the list";
    EXPECT_EQ(game_->items[3].owned, 0);
    EXPECT_EQ(game_->player.money, 20000u);
  }
}

// Holdings that are exactly what one product takes make one, not a shortage.
TEST_F(CraftingTest, ExactlyTheMaterialForOneProductMakesOne) {
  Recipe(0, 30, {10, 3}, {20, 1}, 4, 5);  // the three wood owned, the ore bought
  Open();
  Press({kKeyZ, kKeyZ});
  EXPECT_EQ(PageAt(kWorkshopRecipeList).columnE[0], u"1 / 5");
  Press(kKeyZ);
  ASSERT_EQ(Page(), kWorkshopCountEntry);
  // listFirst holds the entry's upper limit, here 3 wood / 3 = 1.
  EXPECT_EQ(Entry().listFirst, 1);
  Press({kKeyUp, kKeyZ});
  EXPECT_EQ(game_->items[3].owned, 1) << "one chair";
  EXPECT_EQ(game_->items[1].owned, 2) << "one unit of wood taken, as for every product";
}

TEST_F(CraftingTest, DebugLinesNameMaterialZeroAndThePrices) {
  Open();
  Press({kKeyZ, kKeyZ});
  DebugCapture debug;
  Press({kKeyZ, kKeyUp});
  // Confirming the line recounts it and prints the name. Pricing then prints one cost for each of
  // the two materials: 0 and 0 at count 0, 0 and 100 at count 1.
  EXPECT_EQ(debug.Text(), u"木材\n0\n0\n0\n100\n");
}

TEST_F(CraftingTest, StocksStayAtZeroOrMoreWhenTwoSlotsMeetOnOneRow) {
  // Two ids that no row holds both land on row 0, which then counts as two materials.
  ItemDef& fallback = game_->items[0];
  fallback.owned = 2;
  // Each slot alone sees 2 units and allows 2 products, but together they ask for 4 units of one
  // row; holding and stock must stop at 0.
  Recipe(0, 30, {98, 1}, {99, 1}, 1, 5);
  EnterCountEntry();
  Press(kKeyUp, 2);
  Press(kKeyZ);
  EXPECT_EQ(game_->items[3].owned, 2);
  EXPECT_EQ(fallback.owned, 0);
  EXPECT_EQ(fallback.marketStock, 0);
}

}  // namespace
