#include "game/game.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/system_services.h"
#include "workshop/workshop_scene.h"

namespace {

// A started game in its town, with one market good and one recipe the workshop lists.
class GameRouteTest : public testing::Test {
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
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) game_->RouteKey(key);
  }
  void Press(int32_t key, int times = 1) {
    for (int i = 0; i < times; ++i) game_->RouteKey(key);
  }

  DebugCapture debug_;
  std::unique_ptr<Game> game_ = std::make_unique<Game>();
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

}  // namespace
