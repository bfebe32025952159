/*
 * Plays the auction through key presses on a started game and checks the hall's mode, bid,
 * outcome, money and item row afterwards. With the menu on the auction row, the first Z opens the
 * question, the second answers yes and opens the bid entry, and the third confirms the bid. The
 * one random part is the parity of a single draw, so tests that need a certain result set the
 * generator just before the confirming key.
 */
#include "commerce/auction.h"

#include <gtest/gtest.h>

#include "commerce/gathering_hall.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"

namespace {

constexpr int32_t Z = kKeyZ, X = kKeyX, Up = kKeyUp, Down = kKeyDown;

constexpr int32_t kAuctionRow = 65;

// A gathering hall on day 15 with its menu on the auction row; the item's base price is 50 G.
struct AuctionGame : SceneGame {
  AuctionGame() : SceneGame(kSceneGatheringHall) {
    Row(kAuctionRow) = FixtureItem(165, u"星の砂", 0, 50, 0, 0, 0);
    Player().auctionItem = kAuctionRow;
    game_->gatheringHall.menuRow = 1;
  }
  GatheringHallState& Hall() { return game_->gatheringHall; }
  std::u16string Message() { return HallMessage(game_->gatheringHall, game_->items, game_->player); }
  // Bids `ups` steps of 100 G (capped at the money) with the next draw odd or even, and confirms.
  void BidAndConfirm(int32_t ups, bool oddDraw) {
    Press({Z, Z});
    for (int32_t i = 0; i < ups; ++i) Press({Up});
    // StateBeforeDraw leaves the generator one draw past the state it returns, so the state has to
    // be set again; this comes last, right before the Z that makes the draw.
    SetGameRandomState(StateBeforeDraw([oddDraw](int32_t value) { return (value % 2 == 1) == oddDraw; }));
    Press({Z});
  }
};

TEST(AuctionTest, OpenOnlyOnTheFifteenth) {
  struct Case {
    uint32_t day;
    std::u16string message;
    HallMode afterZ;
  };
  const Case cases[] = {
      {14, u"今日はオークション開催日ではございません。\n", HallMode::Menu},
      {15, u"オークションに参加なさいますか？\n今月は星の砂を用意しました。", HallMode::Bid},
      {16, u"今日はオークション開催日ではございません。\n", HallMode::Menu},
  };
  for (const Case& c : cases) {
    AuctionGame t;
    t.Player().day = c.day;
    t.Press({Z});
    EXPECT_EQ(t.Hall().mode, HallMode::AuctionQuestion) << c.day;
    EXPECT_EQ(t.Message(), c.message) << c.day;
    t.Press({Z});
    EXPECT_EQ(t.Hall().mode, c.afterZ) << c.day;
    EXPECT_EQ(t.Player().auctionItem, kAuctionRow) << c.day;
  }
}

TEST(AuctionTest, NoOrCancelInTheQuestionReturnsToTheMenu) {
  AuctionGame t;
  t.Press({Z, Up});
  EXPECT_EQ(t.Hall().auctionConfirm, 1);
  t.Press({Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);
  EXPECT_EQ(t.Hall().auctionConfirm, 0);
  t.Press({Z, Down, X});
  EXPECT_EQ(t.Hall().mode, HallMode::Menu);
  EXPECT_EQ(t.Hall().auctionConfirm, 0);
  EXPECT_EQ(t.Player().auctionItem, kAuctionRow);
}

TEST(AuctionTest, ABidAboveTwiceTheBasePriceWinsOnAnOddDrawAndIsPaid) {
  struct Case {
    const char* what;
    uint32_t money;
    int32_t ups;
    bool oddDraw;
    bool wins;
  };
  // The threshold is 2 x 50 = 100 G and must be exceeded: a bid of 100 loses even on an odd draw.
  // With 101 G, two steps ask for 200 and are capped at 101, which wins and leaves 0 G.
  const Case cases[] = {
      {"exactly twice the base price", 100, 1, true, false},
      {"one G above it", 101, 2, true, true},
      {"one G above it, even draw", 101, 2, false, false},
      {"well above it", 20000, 5, true, true},
  };
  for (const Case& c : cases) {
    AuctionGame t;
    t.Player().money = c.money;
    t.BidAndConfirm(c.ups, c.oddDraw);
    const uint32_t bid = std::min<uint32_t>(100u * static_cast<uint32_t>(c.ups), c.money);
    EXPECT_EQ(t.Row(kAuctionRow).owned, c.wins ? 1 : 0) << c.what;
    EXPECT_EQ(t.Player().money, c.wins ? c.money - bid : c.money) << c.what;
    EXPECT_EQ(t.Player().auctionItem, 0) << c.what;
    EXPECT_EQ(t.Hall().mode, HallMode::Menu) << c.what;
    EXPECT_EQ(t.Hall().bid, 0u) << c.what;
    EXPECT_EQ(t.Hall().auctionOutcome, c.wins ? AuctionOutcome::Won : AuctionOutcome::Lost) << c.what;
  }
}

TEST(AuctionTest, TheOutcomeShowsInTheMenuUntilTheNextKey) {
  AuctionGame won;
  won.BidAndConfirm(3, true);
  EXPECT_EQ(won.Message(), u"おめでとうございます。見事に落札されました。");
  // Clears the outcome and also moves the menu from the auction row to the talk row, whose line
  // then shows.
  won.Press({Down});
  EXPECT_EQ(won.Message(), u"グレイフォックスと話す。");

  AuctionGame lost;
  lost.BidAndConfirm(3, false);
  EXPECT_EQ(lost.Message(), u"残念ながら、落札はなりませんでした。");
  lost.Press({Z});  // the key still does its work: the auction row's question, now closed
  EXPECT_EQ(lost.Hall().mode, HallMode::AuctionQuestion);
  EXPECT_EQ(lost.Message(), u"今月のオークションは終了しました。");
  lost.Press({Z});
  EXPECT_EQ(lost.Hall().mode, HallMode::Menu);
  EXPECT_EQ(lost.Message(), u"オークションに参加する。\n毎月１５日に開催。");
}

TEST(AuctionTest, TheBidNeverExceedsTheMoney) {
  AuctionGame t;
  t.Player().money = 250;
  t.Press({Z, Z});
  EXPECT_EQ(t.Message(), u"いくら入札しますか？");
  t.Press({Up});
  EXPECT_EQ(t.Hall().bid, 100u);
  // From 100 the bid goes to 200, is capped at 250 and stays there. Down then takes a full 100 off
  // the cap, giving 150, 50 and 0 rather than wrapping below zero.
  t.Press({Up, Up, Up});
  EXPECT_EQ(t.Hall().bid, 250u);
  t.Press({Down});
  EXPECT_EQ(t.Hall().bid, 150u);
  t.Press({Down, Down});
  EXPECT_EQ(t.Hall().bid, 0u);

  AuctionGame poor;
  poor.Player().money = 50;
  poor.Press({Z, Z, Up});
  EXPECT_EQ(poor.Hall().bid, 50u);

  // Mode and bid are set directly, since steps of 100 G would take millions of presses. 4294967250
  // + 100 wraps to 54 in 32 bits, so a cap applied after the addition would miss it.
  AuctionGame rich;
  rich.Player().money = 4294967290u;
  rich.Hall().bid = 4294967250u;
  rich.Hall().mode = HallMode::Bid;
  rich.Press({Up});
  EXPECT_EQ(rich.Hall().bid, 4294967290u);
}

TEST(AuctionTest, CancellingTheBidReturnsToTheQuestion) {
  AuctionGame t;
  // A known state, so that a draw made anywhere on the way shows as a change below.
  SetGameRandomState(7);
  t.Press({Z, Z, Up, Up, X});
  EXPECT_EQ(t.Hall().mode, HallMode::AuctionQuestion);
  EXPECT_EQ(t.Hall().bid, 0u);
  EXPECT_EQ(t.Player().auctionItem, kAuctionRow);
  EXPECT_EQ(GameRandomState(), 7u);  // nothing was decided
  t.Press({Z});
  EXPECT_EQ(t.Hall().mode, HallMode::Bid);
}

}  // namespace
