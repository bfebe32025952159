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
  // This member is built before SetUp runs, so game_ must already point to the game once the base
  // class is constructed.
  SceneScreen screen_{*game_};
};

TEST_F(WorkshopRenderTest, RecipeListDrawsPanelBarRowsAndTheHighlightedLine) {
  Press({kKeyZ, kKeyZ, kKeyDown});  // the list, highlight on line 1
  const ScreenPixels& frame = screen_.Draw();
  // The bar lies under line 1 (y 250 to 282), not under the header or line 0.
  ExpectPixels(frame, {{30, 20, kMessageBoxLeftColour},
                       {60, 30, kPortraitColour},
                       {30, 180, kListPanelColour},
                       {30, 226, kListPanelColour},
                       {30, 249, kListPanelColour},
                       {30, 251, kListBarColour},
                       {30, 280, kListBarColour},
                       {30, 283, kListPanelColour}});
  // Header and two rows of text, the third line empty; the right-aligned columns end at x 350 (days)
  // and 500 (makeable count); the highlighted line's description beside the portrait.
  ExpectInk(frame, {{{50, 200, 150, 222}, true, "header アイテム"},
                    {{50, 225, 150, 247}, true, "line 0 name"},
                    {{50, 250, 150, 272}, true, "line 1 name"},
                    {{25, 275, 540, 320}, false, "no line 2"},
                    {{320, 225, 350, 247}, true, "days of line 0"},
                    {{352, 225, 400, 272}, false, "right of the days"},
                    {{440, 250, 500, 272}, true, "makeable count of line 1"},
                    {{502, 225, 540, 272}, false, "right of the makeable counts"},
                    {{186, 25, 400, 47}, true, "description"},
                    {{180, 25, 185, 47}, false, "left of the description"}});
}

TEST_F(WorkshopRenderTest, CountEntryDrawsItsLinesAndAListWithoutBar) {
  Press({kKeyZ, kKeyZ, kKeyZ, kKeyUp});
  ASSERT_EQ(Page(), kWorkshopCountEntry);
  const ScreenPixels& frame = screen_.Draw();
  ExpectPixels(frame, {{60, 30, kPortraitColour}, {30, 230, kListPanelColour}});
  // The page draws the bare panel cell, so the bar's colour is searched for over the whole list
  // area, not at one point.
  EXPECT_EQ(screen_.Count({25, 175, 537, 600}, [](uint32_t p) { return p == kListBarColour; }), 0);
  // The page draws four rows whatever its rowCount; rows 2 and 3 leave no ink because their texts
  // are empty.
  ExpectInk(frame, {{{186, 25, 400, 47}, true, "prompt"},
                    {{186, 75, 400, 97}, true, "line at 75"},
                    {{186, 100, 400, 122}, true, "line at 100"},
                    {{186, 125, 400, 147}, true, "line at 125"},
                    {{50, 225, 150, 247}, true, "material 0"},
                    {{50, 250, 150, 272}, true, "material 1"},
                    {{440, 250, 500, 272}, true, "its price"},
                    {{25, 275, 540, 600}, false, "rows 2 and 3 are empty"}});
}

TEST_F(WorkshopRenderTest, MainMenuTalkAndMessagePages) {
  Press({kKeyZ, kKeyDown});
  // A pointer, because the test looks at several frames and a reference cannot be bound again.
  const ScreenPixels* frame = &screen_.Draw();
  ExpectPixels(*frame, {{30, 180, kMenuPanelColour},
                        {30, 210, kMenuPanelColour},
                        {30, 226, kMenuBarColour, "bar under row 1 at y 225"}});
  ExpectInk(*frame,
            {{{50, 275, 120, 297}, true, "row 3 出る"}, {{186, 25, 400, 47}, true, "the row's note"}});

  Press({kKeyDown, kKeyZ});  // 話す: the bottom band
  frame = &screen_.Draw();
  ExpectPixels(
      *frame,
      {{30, 445, kMessageBoxLeftColour}, {60, 455, kPortraitColour}, {30, 20, kClearColour, "no top band"}});
  ExpectInk(*frame, {{{186, 450, 700, 472}, true, "the talk"}});

  // The shortage message over the list, the bar on the recipe chosen.
  game_->items[1].owned = 0;
  Press({kKeyZ, kKeyUp, kKeyUp, kKeyZ, kKeyDown, kKeyZ});
  ASSERT_EQ(Page(), kWorkshopShortage);
  frame = &screen_.Draw();
  ExpectPixels(*frame, {{30, 260, kListBarColour}, {30, 230, kListPanelColour}, {60, 30, kPortraitColour}});
  ExpectInk(*frame, {{{50, 225, 150, 247}, true, "the list's first row"}});
}

}  // namespace
