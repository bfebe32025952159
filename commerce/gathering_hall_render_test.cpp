/*
 * Draws the hall to pixels after key presses and compares the result with the expected screen.
 * Single points are checked for the colour of a box, panel or bar, and rectangles are compared by
 * their ink with the same labels drawn directly through DrawLabel, so no stored images are needed.
 * Screen draws the state as it stands, so a new frame has to be taken after further keys.
 */
#include <gtest/gtest.h>

#include "commerce/gathering_hall.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"
#include "tests/support/scene_screen.h"

namespace {

class HallScreenTest : public testing::Test {
 protected:
  HallScreenTest() {
    t.Row(52) = FixtureItem(152, u"銀の鈴", 0, 100, 0, 0, 0);
    t.Row(53) = FixtureItem(153, u"古い地図", 0, 250, 0, 0, 0);
    t.Row(54) = FixtureItem(154, u"竜の鱗", 0, 900, 0, 0, 0);
    t.Player().hallStock = {52, 53, 54, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    t.Player().hallStockCount = 3;
  }
  ScreenPixels Screen() {
    return screen.Draw(
        [this](Canvas& c) { HallRender(c, t.game_->gatheringHall, t.game_->items, t.game_->player); });
  }
  // Declared before screen, which is built from t.game_: members are initialised in this order.
  SceneGame t{kSceneGatheringHall};
  SceneScreen screen{*t.game_};
};

// The expected list: a heading at y 200 and the goods below it in steps of 25, with prices tripled
// from 100 to 300, 250 to 750 and 900 to 2700.
void DrawGoodsList(Canvas& c) {
  DrawLabel(c, u"アイテム", 50, 200);
  DrawLabelRight(c, u"価格", 500, 200);
  DrawLabel(c, u"銀の鈴", 50, 225);
  DrawLabelRight(c, u"300", 500, 225);
  DrawLabel(c, u"古い地図", 50, 250);
  DrawLabelRight(c, u"750", 500, 250);
  DrawLabel(c, u"竜の鱗", 50, 275);
  DrawLabelRight(c, u"2700", 500, 275);
}

TEST_F(HallScreenTest, TheGoodsListShowsNamesAndThreeTimesTheBasePrice) {
  t.Press({kKeyZ, kKeyDown});
  const ScreenPixels frame = Screen();
  EXPECT_EQ(frame.At(30, 20), kMessageBoxLeftColour);
  EXPECT_EQ(frame.At(30, 248), kListPanelColour);
  EXPECT_EQ(frame.At(30, 253), kListBarColour);  // under the second good
  screen.ExpectSameInk(
      frame, {50, 25, 750, 50}, [](Canvas& c) { DrawLabel(c, u"古い地図", 50, 25); }, "message");
  screen.ExpectSameInk(frame, {50, 200, 520, 325}, DrawGoodsList, "goods");

  // Opens the question for the second good and moves to no.
  t.Press({kKeyZ, kKeyDown});
  const ScreenPixels question = Screen();
  EXPECT_EQ(question.At(30, 105), kMenuBarColour);  // the pointer on "いいえ"
  screen.ExpectSameInk(
      question, {50, 25, 750, 125},
      [](Canvas& c) {
        DrawLabel(c, u"買いますか？", 50, 25);
        DrawLabel(c, u"はい", 50, 75);
        DrawLabel(c, u"いいえ", 50, 100);
      },
      "purchase question");
  screen.ExpectSameInk(question, {50, 200, 520, 325}, DrawGoodsList, "goods behind the question");
}

TEST_F(HallScreenTest, SoldOutTalkAndBid) {
  t.Player().hallStockCount = 0;
  t.Player().hallStock.fill(0);
  t.Press({kKeyZ});
  ScreenPixels frame = Screen();
  EXPECT_EQ(frame.At(30, 300), kClearColour);  // no list
  screen.ExpectSameInk(
      frame, {50, 25, 750, 50}, [](Canvas& c) { DrawLabel(c, u"今月は売り切れです。", 50, 25); }, "sold out");

  // X goes back to the menu on row 0; two steps down reach the talk row.
  t.Press({kKeyX, kKeyDown, kKeyDown, kKeyZ});
  frame = Screen();
  EXPECT_EQ(frame.At(30, 445), kMessageBoxLeftColour);
  screen.ExpectSameInk(
      frame, {50, 440, 750, 600}, [](Canvas& c) { DrawLabel(c, u"何かご入用ですか？", 50, 450); }, "talk");

  t.Row(65) = FixtureItem(165, u"星の砂", 0, 50, 0, 0, 0);
  t.Player().auctionItem = 65;
  // Z ends the talk with the menu still on row 2, so one step up is the auction row.
  t.Press({kKeyZ, kKeyUp, kKeyZ});
  frame = Screen();
  screen.ExpectSameInk(
      frame, {50, 25, 750, 50},
      [](Canvas& c) {
        DrawLabel(c, u"オークションに参加なさいますか？\n今月は星の砂を用意しました。", 50, 25);
      },
      "auction question");
  EXPECT_EQ(frame.At(30, 80), kMenuBarColour);  // the pointer on "はい"
  // Yes opens the bid at 0, and three steps of 100 G make 300.
  t.Press({kKeyZ, kKeyUp, kKeyUp, kKeyUp});
  frame = Screen();
  screen.ExpectSameInk(
      frame, {50, 25, 750, 100},
      [](Canvas& c) {
        DrawLabel(c, u"いくら入札しますか？", 50, 25);
        DrawLabel(c, u"300Ｇ", 50, 75);
      },
      "bid");
}

}  // namespace
