/*
 * Drives the hall mostly through key presses and checks the mode, cursors, goods and money that
 * result, from buying and refusing to talking, leaving and the month change. HallGame fills the
 * month's goods by hand instead of rolling them, with the entries packed at the front and the
 * count to match. Tests that need another scene set game_->scene directly and go on with the same
 * game, so its money and goods carry over.
 */
#include "commerce/gathering_hall.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "tests/support/scene_game.h"

namespace {

constexpr int32_t Z = kKeyZ, X = kKeyX, Up = kKeyUp, Down = kKeyDown;

// A gathering hall offering the goods in rows `goods` (rows 52 to 54 hold priced items).
struct HallGame : SceneGame {
  explicit HallGame(std::initializer_list<int32_t> goods) : SceneGame(kSceneGatheringHall) {
    Row(52) = FixtureItem(152, u"銀の鈴", 0, 100, 0, 0, 0);
    Row(53) = FixtureItem(153, u"古い地図", 0, 250, 0, 0, 0);
    Row(54) = FixtureItem(154, u"竜の鱗", 0, 900, 0, 0, 0);
    // The entries behind the given goods must be 0, the mark for an empty one.
    Player().hallStock.fill(0);
    Player().hallStockCount = static_cast<int32_t>(goods.size());
    int32_t entry = 0;
    for (int32_t row : goods) Player().hallStock[entry++] = row;
  }
  GatheringHallState& Hall() { return game_->gatheringHall; }
  std::u16string Message() { return HallMessage(game_->gatheringHall, game_->items, game_->player); }
};

TEST(GatheringHallTest, BuyingTheMiddleGoodKeepsTheOthersInOrder) {
  HallGame t({52, 53, 54});
  t.Press({Z, Down});
  EXPECT_EQ(t.Message(), u"古い地図");
  t.Press({Z});
  EXPECT_EQ(t.Hall().mode, HallMode::BuyConfirm);
  // The purchase question has no scene message; HallRender draws it.
  EXPECT_EQ(t.Message(), u"");
  t.Press({Z});
  EXPECT_EQ(t.Row(53).owned, 1);
  EXPECT_EQ(t.Player().money, 20000u - 750);
  EXPECT_EQ(t.Player().hallStockCount, 2);
  EXPECT_EQ(t.Player().hallStock[0], 52);
  EXPECT_EQ(t.Player().hallStock[1], 54);
  EXPECT_EQ(t.Player().hallStock[2], 0);
  EXPECT_EQ(t.Hall().mode, HallMode::Goods);
  EXPECT_EQ(t.Hall().goodsRow, 0);
  EXPECT_EQ(t.Hall().buyConfirm, 0);
}

TEST(GatheringHallTest, BuyingTheLastGoodSellsOut) {
  HallGame t({54});
  t.Press({Z, Z, Z});
  EXPECT_EQ(t.Player().hallStockCount, 0);
  EXPECT_EQ(t.Player().hallStock[0], 0);
  EXPECT_EQ(t.Message(), u"今月は売り切れです。");
  // With no goods the cursor runs on to 1 and 2 unwrapped, since a count of 0 makes the upper
  // limit -1, the largest unsigned number. Z then goes back to the menu and resets it.
  t.Press({Down, Down, Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);
  EXPECT_EQ(t.Hall().goodsRow, 0);
}

TEST(GatheringHallTest, TheMoneyMustCoverThreeTimesTheBasePrice) {
  struct Case {
    uint32_t money;
    bool bought;
  };
  // The price is 3 x 900 = 2700 G, and having exactly that is enough. One G less buys nothing and
  // leaves the question open.
  for (const Case& c : {Case{2700, true}, Case{2699, false}}) {
    HallGame t({54});
    t.Player().money = c.money;
    t.Press({Z, Z, Z});
    EXPECT_EQ(t.Row(54).owned, c.bought ? 1 : 0) << c.money;
    EXPECT_EQ(t.Player().money, c.bought ? 0u : c.money) << c.money;
    EXPECT_EQ(t.Hall().mode, c.bought ? HallMode::Goods : HallMode::BuyConfirm) << c.money;
    EXPECT_EQ(t.Player().hallStockCount, c.bought ? 0 : 1) << c.money;
  }
}

TEST(GatheringHallTest, NoOrCancelInThePurchaseQuestionBuysNothing) {
  HallGame t({52, 53});
  t.Press({Z, Z, Down});
  EXPECT_EQ(t.Hall().buyConfirm, 1);
  t.Press({Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Goods);
  EXPECT_EQ(t.Hall().buyConfirm, 0);
  // Up from yes wraps to no; X resets the choice and goes back one level, to the goods.
  t.Press({Z, Up, X});
  EXPECT_EQ(t.Hall().mode, HallMode::Goods);
  EXPECT_EQ(t.Hall().buyConfirm, 0);
  EXPECT_EQ(t.Player().money, 20000u);
  EXPECT_EQ(t.Player().hallStockCount, 2);
  t.Press({X});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);
}

TEST(GatheringHallTest, TheGoodsCursorWrapsOverTheGoods) {
  HallGame t({52, 53, 54});
  t.Press({Z, Up});
  EXPECT_EQ(t.Hall().goodsRow, 2);
  t.Press({Down});
  EXPECT_EQ(t.Hall().goodsRow, 0);
  t.Press({Down, X});
  EXPECT_EQ(t.Hall().goodsRow, 0);

  HallGame empty({});
  empty.Press({Z, Down, Down});  // nothing to wrap around: Z or X resets the cursor
  EXPECT_EQ(empty.Hall().goodsRow, 2);
  empty.Press({X});
  EXPECT_EQ(empty.Hall().goodsRow, 0);
  EXPECT_EQ(empty.Hall().mode, HallMode::Menu);
}

TEST(GatheringHallTest, MenuTalkAndLeaving) {
  HallGame t({});
  const std::u16string lines[] = {u"商品を買う。", u"オークションに参加する。\n毎月１５日に開催。",
                                  u"グレイフォックスと話す。", u"灰狐集会所から出る。"};
  for (const std::u16string& line : lines) {
    EXPECT_EQ(t.Message(), line);
    t.Press({Down});
  }
  EXPECT_EQ(t.Hall().menuRow, 0);
  // Up from row 0 wraps to row 3, and the second Up reaches the talk row.
  t.Press({Up, Up, Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Talk);
  EXPECT_EQ(t.Message(), u"何かご入用ですか？");
  // Up does nothing during the talk, so the menu is still on row 2 afterwards.
  t.Press({Up, Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);
  t.Press({Z, X});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);
  t.Press({Down, Z});
  EXPECT_EQ(t.game_->scene, kSceneTown);
  EXPECT_EQ(t.Hall().menuRow, 0);
  t.game_->scene = kSceneGatheringHall;
  // X leaves from any menu row, here the last, and resets the row.
  t.Press({Up, X});
  EXPECT_EQ(t.game_->scene, kSceneTown);
  EXPECT_EQ(t.Hall().menuRow, 0);
}

TEST(GatheringHallTest, RemoveHallStockEntryCompactsTheGoods) {
  PlayerState player;
  // 61 is there twice: only the copy at goodsRow 1 may go, and the rest close up in order.
  player.hallStock = {60, 61, 61, 62, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  player.hallStockCount = 4;
  GatheringHallState state;
  state.goodsRow = 1;
  RemoveHallStockEntry(state, player);
  EXPECT_EQ(player.hallStockCount, 3);
  const std::array<int32_t, kHallStockSize> expected = {60, 61, 62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(player.hallStock, expected);
}

TEST(GatheringHallTest, TheMonthChangeEmptiesTheHallUntilTheWorkshopRefresh) {
  HallGame t({52, 53});
  // Day 30 is the last of the month, so one Left in the town ends it.
  t.Player().day = 30;
  t.game_->scene = kSceneTown;
  t.Press({kKeyLeft});
  t.game_->scene = kSceneGatheringHall;
  t.Press({Z});
  EXPECT_EQ(t.Message(), u"今月は売り切れです。");
  t.Press({Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);

  // The roll draws from the shared generator, so the fixed state is what makes 57, 62 and 65
  // predictable.
  SetGameRandomState(1);
  t.game_->scene = kSceneWorkshop;
  t.Press({Z});  // the next Z in the workshop rolls the new month
  EXPECT_EQ(t.Player().hallStockCount, 2);
  EXPECT_EQ(t.Player().hallStock[0], 57);
  EXPECT_EQ(t.Player().hallStock[1], 62);
  EXPECT_EQ(t.Player().auctionItem, 65);
}

}  // namespace
