/*
 * Draws the trading post's scenes from a game driven by key presses and checks the pixels in two
 * ways. Single points are compared with the plain colours of the panels and bars, which shows
 * where boxes and highlights lie. Text is compared as ink, region by region, with the same labels
 * drawn alone at the expected places, so a wrong word, number or position fails.
 */
#include <gtest/gtest.h>

#include "commerce/trading_post.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"
#include "tests/support/scene_screen.h"

namespace {

class TradingPostScreenTest : public testing::Test {
 protected:
  // Row 3 is left unfilled, to give the list an empty row between filled ones. The last four
  // numbers of an item are base price, standard stock, stock and holding.
  TradingPostScreenTest() {
    t.Row(1) = FixtureItem(1, u"薬草", 1, 10, 10, 10, 5);
    t.Row(2) = FixtureItem(2, u"鉄鉱石", 0, 20, 0, 4, 3);  // not sold here: its stock shows as 0
    t.Row(4) = FixtureItem(4, u"水", 1, 5, 20, 20, 0);
  }
  ScreenPixels Screen() {
    return screen.Draw(
        [this](Canvas& c) { TradingPostRender(c, t.game_->items, t.game_->tradingPost, t.game_->player); });
  }
  // Declared before screen, which is built from this game.
  SceneGame t{kSceneTradingPost};
  SceneScreen screen{*t.game_};
};

TEST_F(TradingPostScreenTest, TheListDuringAPurchaseShowsTheNextUnitsPrice) {
  // The keys choose trade, the first row, buy, then two units. Nothing has moved yet, so the list
  // must still show a stock of 10 and a holding of 5.
  t.Press({kKeyZ, kKeyZ, kKeyZ, kKeyUp, kKeyUp});  // buying two of the first row
  ASSERT_EQ(t.game_->tradingPost.count, 2);
  const ScreenPixels frame = Screen();

  // The points at x 30 lie left of the texts, which start at x 50, so no letter can cover the
  // colour.
  ExpectPixels(frame, {{30, 20, kMessageBoxLeftColour},
                       {405, 20, kMessageBoxRightColour},
                       {30, 222, kListPanelColour},
                       {30, 228, kListBarColour, "the bar under the highlighted first row"},
                       {30, 262, kListPanelColour}});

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
  // The list: its header and each row, the name from x 50, stock, holding and price right-aligned at
  // 270, 350 and 500.
  struct ListLine {
    int32_t y;
    const char16_t* name;
    const char16_t* stock;
    const char16_t* owned;
    const char16_t* price;
    const char* what;
  };
  // Lines are 25 apart, so table row n stands at 200 + 25n. The third unit costs 10 x 10 / 8 =
  // 12.5, cut to 12; the row with standard stock 0 costs 1 G.
  const ListLine lines[] = {
      {200, u"名前", u"店舗", u"保有", u"値段", "list header"},
      {225, u"薬草", u"10", u"5", u"12", "highlighted row"},  // the price of the third unit, at stock 8
      {250, u"鉄鉱石", u"0", u"3", u"1", "row not sold here"},
      {300, u"水", u"20", u"0", u"5", "row after an empty one"},
  };
  for (const ListLine& line : lines) {
    screen.ExpectSameInk(
        frame, {50, line.y, 520, line.y + 25},
        [&line](Canvas& c) {
          DrawLabel(c, line.name, 50, line.y);
          DrawLabelRight(c, line.stock, 270, line.y);
          DrawLabelRight(c, line.owned, 350, line.y);
          DrawLabelRight(c, line.price, 500, line.y);
        },
        line.what);
  }
  // Table row 3, at 200 + 75.
  EXPECT_EQ(frame.Ink({50, 275, 520, 300}), 0) << "an empty row draws nothing";
}

TEST_F(TradingPostScreenTest, MenuTalkAndGambleScreens) {
  // Row 2 is talk; its bar is expected at y 255, within the third line at 250.
  t.game_->tradingPost.menuRow = 2;
  ScreenPixels frame = Screen();
  ExpectPixels(frame, {{30, 180, kMenuPanelColour}, {30, 255, kMenuBarColour}});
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
  // While talking the top box is gone and the message stands in the bottom one.
  ExpectPixels(frame, {{30, 20, kClearColour}, {30, 445, kMessageBoxLeftColour}});
  screen.ExpectSameInk(
      frame, {50, 440, 750, 600},
      [](Canvas& c) {
        DrawLabel(c, u"商売人は運が強くなくては。\nどうです、ギャンブルで運試しなどは？", 50, 450);
      },
      "talk");

  // X returns to the menu with talk still highlighted, so one Up reaches the gamble. Down then
  // moves the pointer from yes to no.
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

  // Set directly, without leaving the phase: the same screen must now drop the question, both
  // answers and the pointer, though gambleChoice is still 1.
  t.Player().gambledThisMonth = 1;
  frame = Screen();
  EXPECT_EQ(frame.At(30, 105), kMessageBoxLeftColour);  // no pointer
  screen.ExpectSameInk(
      frame, {50, 25, 750, 130},
      [](Canvas& c) { DrawLabel(c, u"今月のギャンブルはもう終わりだよ。", 50, 25); }, "gamble over");
}

}  // namespace
