#include "game/game.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "input/key_codes.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "render/text_renderer.h"
#include "tests/support/scene_game.h"
#include "tests/support/scene_screen.h"
#include "workshop/workshop_scene.h"

namespace {

// A started game in its town, with one market good and one recipe the workshop lists.
class GameRouteTest : public SceneTest {
 protected:
  void SetUp() override {
    game_->player.Initialize();
    ItemDef& ore = game_->items[1];
    ore.id = 20;
    ore.name = u"鉱石";
    ore.category = 1;
    ore.standardStock = 10;
    ore.marketStock = 4;
    game_->recipes[0].productId = 20;
    game_->recipes[0].materials[0] = {20, 1};
    game_->recipes[0].maxCount = 9;
    Workshop::SetUp(game_->workshop, game_->items, game_->recipes);
  }
  DebugCapture debug_;
};

TEST_F(GameRouteTest, TownCursorWrapsAndZLeadsToEachPlace) {
  // Row 5 opens the save scene, whose enter hook writes into Data/: the save scene's tests cover it in
  // a folder of their own.
  const SceneId destinations[] = {kSceneWorkshop, kSceneTradingPost, kSceneTavern, kSceneGuild,
                                  kSceneGatheringHall};
  for (int32_t row = 0; row < 5; ++row) {
    game_->scene = kSceneTown;
    game_->townCursor = row;
    Press(kKeyZ);
    EXPECT_EQ(game_->scene, destinations[row]) << "row " << row;
    EXPECT_EQ(game_->townCursor, row);
  }
  game_->scene = kSceneTown;
  game_->townCursor = 0;
  Press(kKeyUp);
  EXPECT_EQ(game_->townCursor, 5);
  Press(kKeyDown);
  EXPECT_EQ(game_->townCursor, 0);
}

TEST_F(GameRouteTest, LeftInTheTownLetsADayPassAndTheOtherKeysDoNothing) {
  Press(kKeyLeft);
  EXPECT_EQ(game_->player.day, 16u);
  EXPECT_EQ(game_->player.daysLeft, 1098u);
  EXPECT_EQ(game_->scene, kSceneTown);
  for (int32_t key : {kKeyX, kKeyRight, kKeySpace}) {
    Press(key);
    EXPECT_EQ(game_->scene, kSceneTown) << key;
    EXPECT_EQ(game_->townCursor, 0) << key;
    EXPECT_EQ(game_->player.day, 16u) << key;
  }
}

TEST_F(GameRouteTest, TheMonthRefreshWaitsForZInTheWorkshop) {
  Press(kKeyLeft, 16);  // 1/15 to 2/1
  EXPECT_EQ(game_->player.month, 2u);
  EXPECT_EQ(game_->player.monthChanged, 1);
  ItemDef& ore = game_->items[1];
  Press({kKeyDown, kKeyZ, kKeyX, kKeyUp, kKeyUp});  // a Z into the trading post, back, up to the last row
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(game_->townCursor, 5);
  EXPECT_EQ(ore.marketStock, 4);

  Press(kKeyDown);
  Press(kKeyZ);  // into the workshop: a Z in the town
  ASSERT_EQ(game_->scene, kSceneWorkshop);
  EXPECT_EQ(ore.marketStock, 4);
  Press({kKeyDown, kKeyUp, kKeyX});  // moves and a cancel refresh nothing
  ASSERT_EQ(game_->scene, kSceneTown);
  Press(kKeyZ);
  EXPECT_EQ(game_->player.monthChanged, 1);
  Press({kKeyDown, kKeyDown, kKeyZ});  // 話す: a Z that only changes the page
  EXPECT_EQ(game_->workshop.menu.currentPage, kWorkshopTalk);
  EXPECT_EQ(ore.marketStock, 10);
  EXPECT_EQ(game_->player.monthChanged, 0);

  ore.marketStock = 2;
  Press(kKeyZ);
  EXPECT_EQ(ore.marketStock, 2) << "no month change, no refresh";
}

TEST_F(GameRouteTest, EnteringTheWorkshopRunsItsEnterHookOnce) {
  debug_.Clear();
  Press(kKeyZ);
  ASSERT_EQ(game_->scene, kSceneWorkshop);
  // Each fill of the list names the recipe's first material once.
  EXPECT_EQ(debug_.Text(), u"鉱石\n");
  debug_.Clear();
  Press({kKeyDown, kKeyUp, kKeyDown, kKeyDown, kKeyZ, kKeyZ});  // talk and back: no scene change
  EXPECT_EQ(debug_.Text(), u"");
  Press({kKeyDown, kKeyZ});  // 出る: back to the town runs no hook
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(debug_.Text(), u"");
}

TEST_F(GameRouteTest, ASceneNumberWithoutASceneRoutesNothing) {
  game_->scene = 6;
  Press({kKeyZ, kKeyX, kKeyLeft, kKeyUp});
  EXPECT_EQ(game_->scene, 6);
  EXPECT_EQ(game_->player.day, 15u);
}

bool Red(uint32_t p) {
  return ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
}

TEST_F(GameRouteTest, TownDrawsTheBarAtTheCursorAndTheStatusLinesAtTheTopRight) {
  SceneScreen screen(*game_);
  Press({kKeyDown, kKeyDown});
  screen.Draw();
  // Row 2's bar: its top-left corner at (40, 2 x 62 + 55), under the clear label cell.
  EXPECT_EQ(screen.Pixel(40, 179), kTownHighlightColour);
  EXPECT_EQ(screen.Pixel(255, 434), kTownHighlightColour);
  EXPECT_EQ(screen.Pixel(39, 179), kTownBoardColour);
  EXPECT_EQ(screen.Pixel(40, 178), kTownBoardColour);
  EXPECT_EQ(screen.Pixel(40, 435), kTownBoardColour);
  EXPECT_EQ(screen.Pixel(295, 179), kTownHighlightColour);
  EXPECT_EQ(screen.Pixel(296, 179), kClearColour);

  // "1/15(1099) " at y 0, "20000G " at y 20 and the key help's hint at y 40, all ending at the right edge.
  EXPECT_GT(screen.Count({600, 0, 800, 20}, Red), 0);
  EXPECT_GT(screen.Count({600, 20, 800, 40}, Red), 0);
  EXPECT_GT(screen.Count({600, 44, 800, 60}, Red), 0);
  EXPECT_EQ(screen.Count({0, 0, 600, 600}, Red), 0);
  EXPECT_EQ(screen.Count({600, 65, 800, 600}, Red), 0);
  EXPECT_EQ(screen.Count({796, 0, 800, 60}, Red), 0) << "the trailing blank ends each line";

  // The date's cells reach into the money line's first rows (y 20 to 23); compare the rows apart.
  std::vector<uint32_t> dateLine, moneyLine;
  for (int32_t y = 0; y < 44; ++y) {
    for (int32_t x = 600; x < 800; ++x)
      if (y < 20 || y >= 24) (y < 20 ? dateLine : moneyLine).push_back(screen.Pixel(x, y));
  }
  Press(kKeyLeft);
  screen.Draw();
  std::vector<uint32_t> dateAfter, moneyAfter;
  for (int32_t y = 0; y < 44; ++y) {
    for (int32_t x = 600; x < 800; ++x)
      if (y < 20 || y >= 24) (y < 20 ? dateAfter : moneyAfter).push_back(screen.Pixel(x, y));
  }
  EXPECT_NE(dateAfter, dateLine) << "the next frame shows 1/16(1098)";
  EXPECT_EQ(moneyAfter, moneyLine);
  EXPECT_EQ(screen.Pixel(40, 179), kTownHighlightColour);
}

// The status lines say what they say, not only where: the date as month/day with the days left, and the
// money. Their fully red pixels are the ones the texts give drawn alone; a date with day and month
// swapped gives others.
TEST_F(GameRouteTest, TheTownsStatusLinesReadMonthSlashDayTheDaysLeftAndTheMoney) {
  SceneScreen screen(*game_);
  game_->player.month = 3;
  game_->player.day = 7;
  game_->player.daysLeft = 812;
  game_->player.money = 4321;
  const ScreenPixels town = screen.Draw();
  const auto fullRed = [](uint32_t pixel) { return pixel == 0xFFFF0000; };
  // Rows where only one line's cells reach (the date's cells run into the money line's first rows).
  const auto redMask = [&](const ScreenPixels& frame, int32_t top, int32_t bottom) {
    std::vector<bool> mask;
    for (int32_t y = top; y < bottom; ++y)
      for (int32_t x = 500; x < 800; ++x) mask.push_back(fullRed(frame.At(x, y)));
    return mask;
  };
  const auto alone = [&](const char16_t* text, int32_t y) {
    return screen.Draw([&](Canvas& canvas) {
      const TextLayout layout{800, y, 0, 0};
      DrawText(text, &canvas.batch, &canvas.text, &layout, kTextFlagsRight, 0xFFFF0000);
    });
  };
  struct Line {
    const char16_t* text;
    int32_t y, top, bottom;
  };
  for (const Line& line : {Line{u"3/7(812) ", 0, 0, 20}, Line{u"4321G ", 20, 24, 40}}) {
    const ScreenPixels drawn = alone(line.text, line.y);
    EXPECT_GT(drawn.Count({500, line.top, 800, line.bottom}, fullRed), 0);
    EXPECT_EQ(redMask(town, line.top, line.bottom), redMask(drawn, line.top, line.bottom))
        << Utf16ToUtf8(line.text);
  }
  EXPECT_NE(redMask(town, 0, 20), redMask(alone(u"7/3(812) ", 0), 0, 20)) << "day and month swapped";
}

}  // namespace
