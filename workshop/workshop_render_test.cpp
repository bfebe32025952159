#include <gtest/gtest.h>

#include "player/key_codes.h"
#include "workshop/workshop_scene.h"
#include "workshop/workshop_test_fixture.h"

namespace {

class WorkshopRenderTest : public WorkshopGameTest {
 protected:
  void SetUp() override {
    WorkshopGameTest::SetUp();
    AddChairRecipe();
    Item(4, 40, u"机");
    Recipe(1, 40, {10, 1}, {}, 2, 9);
    Open();
  }
  GameScreen screen_{*game_};
};

TEST_F(WorkshopRenderTest, RecipeListDrawsPanelBarRowsAndTheHighlightedLine) {
  Press({kKeyZ, kKeyZ, kKeyDown});  // the list, highlight on line 1
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 20), GameScreen::kFrame);
  EXPECT_EQ(screen_.Pixel(60, 30), GameScreen::kPortrait);
  EXPECT_EQ(screen_.Pixel(30, 180), GameScreen::kListPanel);
  // The bar lies under line 1 (y 250 to 282), not under the header or line 0.
  EXPECT_EQ(screen_.Pixel(30, 226), GameScreen::kListPanel);
  EXPECT_EQ(screen_.Pixel(30, 249), GameScreen::kListPanel);
  EXPECT_EQ(screen_.Pixel(30, 251), GameScreen::kListBar);
  EXPECT_EQ(screen_.Pixel(30, 280), GameScreen::kListBar);
  EXPECT_EQ(screen_.Pixel(30, 283), GameScreen::kListPanel);

  // Header and two rows of text; the third line is empty.
  EXPECT_GT(screen_.Ink(50, 200, 150, 222), 0) << "header アイテム";
  EXPECT_GT(screen_.Ink(50, 225, 150, 247), 0) << "line 0 name";
  EXPECT_GT(screen_.Ink(50, 250, 150, 272), 0) << "line 1 name";
  EXPECT_EQ(screen_.Ink(25, 275, 540, 320), 0) << "no line 2";
  // The right-aligned columns end at x 350 (days) and 500 (makeable count).
  EXPECT_GT(screen_.Ink(320, 225, 350, 247), 0);
  EXPECT_EQ(screen_.Ink(352, 225, 400, 272), 0);
  EXPECT_GT(screen_.Ink(440, 250, 500, 272), 0);
  EXPECT_EQ(screen_.Ink(502, 225, 540, 272), 0);
  // The highlighted line's description beside the portrait.
  EXPECT_GT(screen_.Ink(186, 25, 400, 47), 0);
  EXPECT_EQ(screen_.Ink(180, 25, 185, 47), 0);
}

TEST_F(WorkshopRenderTest, CountEntryDrawsItsLinesAndAListWithoutBar) {
  Press({kKeyZ, kKeyZ, kKeyZ, kKeyUp});
  ASSERT_EQ(Page(), kWorkshopCountEntry);
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(60, 30), GameScreen::kPortrait);
  EXPECT_EQ(screen_.Count(25, 175, 537, 600, [](uint32_t p) { return p == GameScreen::kListBar; }), 0);
  EXPECT_EQ(screen_.Pixel(30, 230), GameScreen::kListPanel);
  EXPECT_GT(screen_.Ink(186, 25, 400, 47), 0) << "prompt";
  for (int32_t y : {75, 100, 125}) EXPECT_GT(screen_.Ink(186, y, 400, y + 22), 0) << "line at " << y;
  EXPECT_GT(screen_.Ink(50, 225, 150, 247), 0) << "material 0";
  EXPECT_GT(screen_.Ink(50, 250, 150, 272), 0) << "material 1";
  EXPECT_GT(screen_.Ink(440, 250, 500, 272), 0) << "its price";
  EXPECT_EQ(screen_.Ink(25, 275, 540, 600), 0) << "rows 2 and 3 are empty";
}

TEST_F(WorkshopRenderTest, MainMenuTalkAndMessagePages) {
  Press({kKeyZ, kKeyDown});
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 180), GameScreen::kMenuPanel);
  EXPECT_EQ(screen_.Pixel(30, 210), GameScreen::kMenuPanel);
  EXPECT_EQ(screen_.Pixel(30, 226), GameScreen::kMenuBar) << "bar under row 1 at y 225";
  EXPECT_GT(screen_.Ink(50, 275, 120, 297), 0) << "row 3 出る";
  EXPECT_GT(screen_.Ink(186, 25, 400, 47), 0);

  Press({kKeyDown, kKeyZ});  // 話す: the bottom band
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 445), GameScreen::kFrame);
  EXPECT_EQ(screen_.Pixel(60, 455), GameScreen::kPortrait);
  EXPECT_GT(screen_.Ink(186, 450, 700, 472), 0);
  EXPECT_EQ(screen_.Pixel(30, 20), GameScreen::kBackground) << "no top band";

  // The shortage message over the list, the bar on the recipe chosen.
  game_->items[1].owned = 0;
  Press({kKeyZ, kKeyUp, kKeyUp, kKeyZ, kKeyDown, kKeyZ});
  ASSERT_EQ(Page(), kWorkshopShortage);
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 260), GameScreen::kListBar);
  EXPECT_EQ(screen_.Pixel(30, 230), GameScreen::kListPanel);
  EXPECT_GT(screen_.Ink(50, 225, 150, 247), 0);
  EXPECT_EQ(screen_.Pixel(60, 30), GameScreen::kPortrait);
}

}  // namespace
