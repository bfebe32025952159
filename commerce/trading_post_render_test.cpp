#include <gtest/gtest.h>

#include "commerce/trading_post.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"
#include "tests/support/scene_screen.h"

namespace {

class TradingPostScreenTest : public testing::Test {
 protected:
  TradingPostScreenTest() {
    t.Row(1) = FixtureItem(1, u"薬草", 1, 10, 10, 10, 5);
    t.Row(2) = FixtureItem(2, u"鉄鉱石", 0, 20, 0, 4, 3);  // not sold here: its stock shows as 0
    t.Row(4) = FixtureItem(4, u"水", 1, 5, 20, 20, 0);
  }
  ScreenPixels Screen() {
    return screen.Draw(
        [this](Canvas& c) { TradingPostRender(c, t.game_->items, t.game_->tradingPost, t.game_->player); });
  }
  SceneGame t{kSceneTradingPost};
  SceneScreen screen{*t.game_};
};

TEST_F(TradingPostScreenTest, TheListDuringAPurchaseShowsTheNextUnitsPrice) {
  t.Press({kKeyZ, kKeyZ, kKeyZ, kKeyUp, kKeyUp});  // buying two of the first row
  ASSERT_EQ(t.game_->tradingPost.count, 2);
  const ScreenPixels frame = Screen();

  EXPECT_EQ(frame.At(30, 20), kMessageBoxLeftColour);
  EXPECT_EQ(frame.At(405, 20), kMessageBoxRightColour);
  EXPECT_EQ(frame.At(30, 222), kListPanelColour);
  EXPECT_EQ(frame.At(30, 228), kListBarColour);  // the bar under the highlighted first row
  EXPECT_EQ(frame.At(30, 262), kListPanelColour);

  screen.ExpectSameInk(
      frame, {50, 25, 750, 50}, [](Canvas& c) { DrawLabel(c, u"薬草を何個買いますか？", 50, 25); },
      "question");
  screen.ExpectSameInk(
      frame, {50, 75, 520, 125},
      [](Canvas& c) {
        DrawLabelRight(c, u"購入", 270, 75);
        DrawLabelRight(c, u"保有", 350, 75);
        DrawLabelRight(c, u"値段", 500, 75);
        DrawLabelRight(c, u"2", 270, 100);
        DrawLabelRight(c, u"5", 350, 100);
        DrawLabelRight(c, u"21", 500, 100);  // 10 + 11
      },
      "deal");
  screen.ExpectSameInk(
      frame, {50, 200, 520, 225},
      [](Canvas& c) {
        DrawLabel(c, u"名前", 50, 200);
        DrawLabelRight(c, u"店舗", 270, 200);
        DrawLabelRight(c, u"保有", 350, 200);
        DrawLabelRight(c, u"値段", 500, 200);
      },
      "list header");
  screen.ExpectSameInk(
      frame, {50, 225, 520, 250},
      [](Canvas& c) {
        DrawLabel(c, u"薬草", 50, 225);
        DrawLabelRight(c, u"10", 270, 225);
        DrawLabelRight(c, u"5", 350, 225);
        DrawLabelRight(c, u"12", 500, 225);  // the third unit, at stock 8
      },
      "highlighted row");
  screen.ExpectSameInk(
      frame, {50, 250, 520, 275},
      [](Canvas& c) {
        DrawLabel(c, u"鉄鉱石", 50, 250);
        DrawLabelRight(c, u"0", 270, 250);
        DrawLabelRight(c, u"3", 350, 250);
        DrawLabelRight(c, u"1", 500, 250);
      },
      "row not sold here");
  EXPECT_EQ(frame.Ink({50, 275, 520, 300}), 0) << "an empty row draws nothing";
  screen.ExpectSameInk(
      frame, {50, 300, 520, 325},
      [](Canvas& c) {
        DrawLabel(c, u"水", 50, 300);
        DrawLabelRight(c, u"20", 270, 300);
        DrawLabelRight(c, u"0", 350, 300);
        DrawLabelRight(c, u"5", 500, 300);
      },
      "row after an empty one");
}

TEST_F(TradingPostScreenTest, MenuTalkAndGambleScreens) {
  t.game_->tradingPost.menuRow = 2;
  ScreenPixels frame = Screen();
  EXPECT_EQ(frame.At(30, 180), kMenuPanelColour);
  EXPECT_EQ(frame.At(30, 255), kMenuBarColour);
  screen.ExpectSameInk(
      frame, {50, 25, 750, 300},
      [](Canvas& c) {
        DrawLabel(c, u"マルゴットと話す。", 50, 25);
        DrawLabel(c, u"売買", 50, 200);
        DrawLabel(c, u"賭博", 50, 225);
        DrawLabel(c, u"話す", 50, 250);
        DrawLabel(c, u"出る", 50, 275);
      },
      "menu");

  t.Press({kKeyZ});
  frame = Screen();
  EXPECT_EQ(frame.At(30, 20), kClearColour);
  EXPECT_EQ(frame.At(30, 445), kMessageBoxLeftColour);
  screen.ExpectSameInk(
      frame, {50, 440, 750, 600},
      [](Canvas& c) {
        DrawLabel(c, u"商売人は運が強くなくては。\nどうです、ギャンブルで運試しなどは？", 50, 450);
      },
      "talk");

  t.Press({kKeyX, kKeyUp, kKeyZ, kKeyDown});
  frame = Screen();
  EXPECT_EQ(frame.At(30, 105), kMenuBarColour);  // the pointer on "いいえ"
  screen.ExpectSameInk(
      frame, {50, 25, 750, 130},
      [](Canvas& c) {
        DrawLabel(c, u"毎月１回限りのギャンブルをしますか？\n料金は５００Ｇです。", 50, 25);
        DrawLabel(c, u"はい", 50, 75);
        DrawLabel(c, u"いいえ", 50, 100);
      },
      "gamble question");

  t.Player().gambledThisMonth = 1;
  frame = Screen();
  EXPECT_EQ(frame.At(30, 105), kMessageBoxLeftColour);  // no pointer
  screen.ExpectSameInk(
      frame, {50, 25, 750, 130},
      [](Canvas& c) { DrawLabel(c, u"今月のギャンブルはもう終わりだよ。", 50, 25); }, "gamble over");
}

}  // namespace
