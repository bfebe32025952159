/*
 * Checks the gamble by pressing keys at the trading post and reading back the money, the holdings
 * and the month's mark. From the gamble row the first Z asks the question and the second takes the
 * chosen answer, where a yes draws from the shared generator. GambleGame sets that generator on
 * construction so that the draw's remainder by 4, and with it the prize, is known; a second gamble
 * in the same game needs it set again.
 */
#include "commerce/gamble.h"

#include <gtest/gtest.h>

#include "commerce/trading_post.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"

namespace {

constexpr int32_t Z = kKeyZ, X = kKeyX, Down = kKeyDown, Left = kKeyLeft;

// A trading post on its gamble row, with the next draw giving prize `draw` (0 to 3) of a tier.
struct GambleGame : SceneGame {
  explicit GambleGame(int32_t draw = 0) : SceneGame(kSceneTradingPost) {
    SetGameRandomState(StateBeforeDraw([draw](int32_t value) { return value % 4 == draw; }));
    game_->tradingPost.menuRow = 1;
  }
  std::u16string Message() { return TradingPostMessage(game_->items, game_->tradingPost, game_->player); }
};

TEST(GambleTest, TheMonthsSalesPickThePrizeTier) {
  struct Case {
    uint32_t sales;
    int32_t tier;
  };
  // The limits 10000, 20000 and 40000 still belong to the lower tier; one G more moves up. The
  // largest 32-bit value stays in the top tier.
  const Case cases[] = {{0, 0},     {10000, 0}, {10001, 1}, {20000, 1},
                        {20001, 2}, {40000, 2}, {40001, 3}, {4294967295u, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(GambleTier(c.sales), c.tier) << c.sales;
    for (int32_t draw = 0; draw < 4; ++draw) {
      GambleGame t(draw);
      t.Player().salesThisMonth = c.sales;
      // The prizes lie flat, four per tier: tier 2 with draw 3 is entry 4 x 2 + 3 = 11.
      const int32_t prize = t.Player().gamblePrizes[4 * c.tier + draw];
      t.Press({Z, Z});
      EXPECT_EQ(t.Row(prize).owned, 1) << c.sales << " draw " << draw;
      EXPECT_EQ(t.Player().money, 20000u - 500);
      EXPECT_EQ(t.game_->tradingPost.phase, TradingPhase::Menu);
    }
  }
}

TEST(GambleTest, ExactlyTheFeeIsEnoughAndLessIsRefused) {
  GambleGame t;
  t.Player().money = 500;
  t.Press({Z});
  EXPECT_EQ(t.Message(), u"毎月１回限りのギャンブルをしますか？\n料金は５００Ｇです。");
  t.Press({Z});
  EXPECT_EQ(t.Player().money, 0u);
  EXPECT_EQ(t.Player().gambledThisMonth, 1);
  EXPECT_EQ(t.Row(84).owned, 1);

  GambleGame poor;
  poor.Player().money = 499;
  // Read after the constructor, which sets the generator itself. A refused gamble must not draw,
  // or later rolls would shift.
  const uint32_t randomBefore = GameRandomState();
  poor.Press({Z});
  EXPECT_EQ(poor.Message(), u"今月のギャンブルはもう終わりだよ。");
  poor.Press({Down, Down, Z});  // the hidden choice still moves; Z only returns to the menu
  EXPECT_EQ(poor.game_->tradingPost.phase, TradingPhase::Menu);
  EXPECT_EQ(poor.Player().money, 499u);
  EXPECT_EQ(poor.Player().gambledThisMonth, 0);
  EXPECT_EQ(GameRandomState(), randomBefore);
}

TEST(GambleTest, APrizeHeldNinetyNineTimesStaysAtNinetyNine) {
  GambleGame t;
  t.Row(84).owned = 99;
  t.Row(18).owned = 150;  // more than the post allows can come from the hall: never taken away
  t.Press({Z, Z});
  EXPECT_EQ(t.Row(84).owned, 99);
  EXPECT_EQ(t.Player().money, 20000u - 500);

  GambleGame u(1);
  // Capping the sum at 99 would cut 150 down to 99, so a holding already above the limit has to be
  // left as it is.
  u.Row(18).owned = 150;
  u.Press({Z, Z});
  EXPECT_EQ(u.Row(18).owned, 150);
}

TEST(GambleTest, NoAndCancelCostNothing) {
  GambleGame t;
  t.Press({Z, Down});
  EXPECT_EQ(t.game_->tradingPost.gambleChoice, 1);
  t.Press({Z});
  EXPECT_EQ(t.game_->tradingPost.phase, TradingPhase::Menu);
  EXPECT_EQ(t.game_->tradingPost.gambleChoice, 0);
  t.Press({Z, Down, X});
  EXPECT_EQ(t.game_->tradingPost.phase, TradingPhase::Menu);
  EXPECT_EQ(t.game_->tradingPost.gambleChoice, 0);
  EXPECT_EQ(t.Player().money, 20000u);
  EXPECT_EQ(t.Player().gambledThisMonth, 0);
  t.Press({Z, Z});  // still available
  EXPECT_EQ(t.Player().gambledThisMonth, 1);
}

TEST(GambleTest, OncePerMonthAndOfferedAgainAfterTheMonthChanges) {
  GambleGame t;
  t.Player().salesThisMonth = 50000;
  t.Press({Z, Z, Z});
  EXPECT_EQ(t.Message(), u"今月のギャンブルはもう終わりだよ。");
  t.Press({Z});
  EXPECT_EQ(t.Player().money, 20000u - 500);

  // The menu is still on row 1, so two steps down reach the leave row.
  t.Press({Down, Down, Z});  // leave for the town and let the month end
  ASSERT_EQ(t.game_->scene, kSceneTown);
  for (int32_t day = 0; day < 16; ++day) t.Press({Left});
  EXPECT_EQ(t.Player().month, 2u);
  EXPECT_EQ(t.Player().salesThisMonth, 0u);

  t.game_->scene = kSceneTradingPost;
  t.game_->tradingPost.menuRow = 1;
  t.Press({Z});
  EXPECT_EQ(t.Message(), u"毎月１回限りのギャンブルをしますか？\n料金は５００Ｇです。");
  // The first gamble used up the draw the constructor arranged.
  SetGameRandomState(StateBeforeDraw([](int32_t value) { return value % 4 == 2; }));
  t.Press({Z});
  EXPECT_EQ(t.Row(84).owned, 2);  // tier 0 again: draw 2 is row 84 as draw 0 is
  EXPECT_EQ(t.Player().money, 20000u - 1000);
}

}  // namespace
