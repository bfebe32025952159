#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "tests/support/scene_screen.h"
#include "tests/support/workshop_fixture.h"
#include "workshop/workshop_scene.h"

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
  SceneScreen screen_{*game_};
};

TEST_F(WorkshopRenderTest, RecipeListDrawsPanelBarRowsAndTheHighlightedLine) {
  Press({kKeyZ, kKeyZ, kKeyDown});  // the list, highlight on line 1
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 20), kMessageBoxLeftColour);
  EXPECT_EQ(screen_.Pixel(60, 30), kPortraitColour);
  EXPECT_EQ(screen_.Pixel(30, 180), kListPanelColour);
  // The bar lies under line 1 (y 250 to 282), not under the header or line 0.
  EXPECT_EQ(screen_.Pixel(30, 226), kListPanelColour);
  EXPECT_EQ(screen_.Pixel(30, 249), kListPanelColour);
  EXPECT_EQ(screen_.Pixel(30, 251), kListBarColour);
  EXPECT_EQ(screen_.Pixel(30, 280), kListBarColour);
  EXPECT_EQ(screen_.Pixel(30, 283), kListPanelColour);

  // Header and two rows of text; the third line is empty.
  EXPECT_GT(screen_.Ink({50, 200, 150, 222}), 0) << "header アイテム";
  EXPECT_GT(screen_.Ink({50, 225, 150, 247}), 0) << "line 0 name";
  EXPECT_GT(screen_.Ink({50, 250, 150, 272}), 0) << "line 1 name";
  EXPECT_EQ(screen_.Ink({25, 275, 540, 320}), 0) << "no line 2";
  // The right-aligned columns end at x 350 (days) and 500 (makeable count).
  EXPECT_GT(screen_.Ink({320, 225, 350, 247}), 0);
  EXPECT_EQ(screen_.Ink({352, 225, 400, 272}), 0);
  EXPECT_GT(screen_.Ink({440, 250, 500, 272}), 0);
  EXPECT_EQ(screen_.Ink({502, 225, 540, 272}), 0);
  // The highlighted line's description beside the portrait.
  EXPECT_GT(screen_.Ink({186, 25, 400, 47}), 0);
  EXPECT_EQ(screen_.Ink({180, 25, 185, 47}), 0);
}

TEST_F(WorkshopRenderTest, CountEntryDrawsItsLinesAndAListWithoutBar) {
  Press({kKeyZ, kKeyZ, kKeyZ, kKeyUp});
  ASSERT_EQ(Page(), kWorkshopCountEntry);
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(60, 30), kPortraitColour);
  EXPECT_EQ(screen_.Count({25, 175, 537, 600}, [](uint32_t p) { return p == kListBarColour; }), 0);
  EXPECT_EQ(screen_.Pixel(30, 230), kListPanelColour);
  EXPECT_GT(screen_.Ink({186, 25, 400, 47}), 0) << "prompt";
  for (int32_t y : {75, 100, 125}) EXPECT_GT(screen_.Ink({186, y, 400, y + 22}), 0) << "line at " << y;
  EXPECT_GT(screen_.Ink({50, 225, 150, 247}), 0) << "material 0";
  EXPECT_GT(screen_.Ink({50, 250, 150, 272}), 0) << "material 1";
  EXPECT_GT(screen_.Ink({440, 250, 500, 272}), 0) << "its price";
  EXPECT_EQ(screen_.Ink({25, 275, 540, 600}), 0) << "rows 2 and 3 are empty";
}

TEST_F(WorkshopRenderTest, MainMenuTalkAndMessagePages) {
  Press({kKeyZ, kKeyDown});
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 180), kMenuPanelColour);
  EXPECT_EQ(screen_.Pixel(30, 210), kMenuPanelColour);
  EXPECT_EQ(screen_.Pixel(30, 226), kMenuBarColour) << "bar under row 1 at y 225";
  EXPECT_GT(screen_.Ink({50, 275, 120, 297}), 0) << "row 3 出る";
  EXPECT_GT(screen_.Ink({186, 25, 400, 47}), 0);

  Press({kKeyDown, kKeyZ});  // 話す: the bottom band
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 445), kMessageBoxLeftColour);
  EXPECT_EQ(screen_.Pixel(60, 455), kPortraitColour);
  EXPECT_GT(screen_.Ink({186, 450, 700, 472}), 0);
  EXPECT_EQ(screen_.Pixel(30, 20), kClearColour) << "no top band";

  // The shortage message over the list, the bar on the recipe chosen.
  game_->items[1].owned = 0;
  Press({kKeyZ, kKeyUp, kKeyUp, kKeyZ, kKeyDown, kKeyZ});
  ASSERT_EQ(Page(), kWorkshopShortage);
  screen_.Draw();
  EXPECT_EQ(screen_.Pixel(30, 260), kListBarColour);
  EXPECT_EQ(screen_.Pixel(30, 230), kListPanelColour);
  EXPECT_GT(screen_.Ink({50, 225, 150, 247}), 0);
  EXPECT_EQ(screen_.Pixel(60, 30), kPortraitColour);
}

}  // namespace
