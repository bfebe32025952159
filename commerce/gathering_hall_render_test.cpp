#include <gtest/gtest.h>

#include "commerce/commerce_fixture.h"
#include "commerce/gathering_hall.h"
#include "commerce/screen_fixture.h"
#include "player/key_codes.h"

namespace {

class HallScreenTest : public ScreenFixture {
 protected:
  HallScreenTest() {
    t.Row(52) = FixtureItem(152, u"銀の鈴", 0, 100, 0, 0, 0);
    t.Row(53) = FixtureItem(153, u"古い地図", 0, 250, 0, 0, 0);
    t.Row(54) = FixtureItem(154, u"竜の鱗", 0, 900, 0, 0, 0);
    t.Player().hallStock = {52, 53, 54, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    t.Player().hallStockCount = 3;
  }
  std::vector<uint32_t> Screen() {
    return Frame([this](Canvas& c) { HallRender(c, t.game.gatheringHall, t.game.items, t.game.player); });
  }
  CommerceGame t{kSceneGatheringHall};
};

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
  const std::vector<uint32_t> frame = Screen();
  EXPECT_EQ(At(frame, 30, 20), kBoxLeftColour);
  EXPECT_EQ(At(frame, 30, 248), kListPanelColour);
  EXPECT_EQ(At(frame, 30, 253), kListBarColour);  // under the second good
  ExpectSameInk(
      frame, {50, 25, 750, 50}, [](Canvas& c) { DrawLabel(c, u"古い地図", 50, 25); }, "message");
  ExpectSameInk(frame, {50, 200, 520, 325}, DrawGoodsList, "goods");

  t.Press({kKeyZ, kKeyDown});
  const std::vector<uint32_t> question = Screen();
  EXPECT_EQ(At(question, 30, 105), kMenuBarColour);  // the pointer on "いいえ"
  ExpectSameInk(
      question, {50, 25, 750, 125},
      [](Canvas& c) {
        DrawLabel(c, u"買いますか？", 50, 25);
        DrawLabel(c, u"はい", 50, 75);
        DrawLabel(c, u"いいえ", 50, 100);
      },
      "purchase question");
  ExpectSameInk(question, {50, 200, 520, 325}, DrawGoodsList, "goods behind the question");
}

TEST_F(HallScreenTest, SoldOutTalkAndBid) {
  t.Player().hallStockCount = 0;
  t.Player().hallStock.fill(0);
  t.Press({kKeyZ});
  std::vector<uint32_t> frame = Screen();
  EXPECT_EQ(At(frame, 30, 300), kScreenBackground);  // no list
  ExpectSameInk(
      frame, {50, 25, 750, 50}, [](Canvas& c) { DrawLabel(c, u"今月は売り切れです。", 50, 25); }, "sold out");

  t.Press({kKeyX, kKeyDown, kKeyDown, kKeyZ});
  frame = Screen();
  EXPECT_EQ(At(frame, 30, 445), kBoxLeftColour);
  ExpectSameInk(
      frame, {50, 440, 750, 600}, [](Canvas& c) { DrawLabel(c, u"何かご入用ですか？", 50, 450); }, "talk");

  t.Row(65) = FixtureItem(165, u"星の砂", 0, 50, 0, 0, 0);
  t.Player().auctionItem = 65;
  t.Press({kKeyZ, kKeyUp, kKeyZ});
  frame = Screen();
  ExpectSameInk(
      frame, {50, 25, 750, 50},
      [](Canvas& c) {
        DrawLabel(c, u"オークションに参加なさいますか？\n今月は星の砂を用意しました。", 50, 25);
      },
      "auction question");
  EXPECT_EQ(At(frame, 30, 80), kMenuBarColour);  // the pointer on "はい"
  t.Press({kKeyZ, kKeyUp, kKeyUp, kKeyUp});
  frame = Screen();
  ExpectSameInk(
      frame, {50, 25, 750, 100},
      [](Canvas& c) {
        DrawLabel(c, u"いくら入札しますか？", 50, 25);
        DrawLabel(c, u"300Ｇ", 50, 75);
      },
      "bid");
}

}  // namespace
