/*
 * Draws the hall from its state without changing anything. HallRender picks the box, lets the
 * auction draw its part, prints the line from HallMessage, and then adds the menu or the goods
 * list. The purchase question is the exception: HallMessage returns an empty text for it and
 * DrawGoods writes it into the top box, together with its two answers.
 */
#include "commerce/auction.h"
#include "commerce/gathering_hall.h"
#include "ui/screen_grid.h"
#include "ui/text_builder.h"

namespace {

// Both arrays are indexed by menuRow, so their order must match the row numbers the input code
// uses.
constexpr const char16_t* kMenuLabels[kHallMenuRows] = {u"買う", u"オークション", u"話す", u"出る"};
constexpr const char16_t* kMenuLines[kHallMenuRows] = {u"商品を買う。",
                                                       u"オークションに参加する。\n毎月１５日に開催。",
                                                       u"グレイフォックスと話す。", u"灰狐集会所から出る。"};

void DrawGoods(Canvas& canvas, const GatheringHallState& state, const ItemTable& items,
               const PlayerState& player) {
  // The extra row skips the heading, so goodsRow 0 puts the bar under the first good.
  DrawListPanel(canvas, kRowHeight * (state.goodsRow + 1));
  if (state.mode == HallMode::BuyConfirm) {
    DrawLabel(canvas, u"買いますか？", kMessageX, kTopMessageY);
    DrawPointer(canvas, kAnswerY + kRowHeight * state.buyConfirm);
    DrawLabel(canvas, u"はい", kMessageX, kAnswerY);
    DrawLabel(canvas, u"いいえ", kMessageX, kAnswerY + kRowHeight);
  }
  DrawLabel(canvas, u"アイテム", kMessageX, kHeaderY);
  DrawLabelRight(canvas, u"価格", kPriceColumnEndX, kHeaderY);
  // The second bound keeps the loop inside the array even if the count were larger than it.
  for (int32_t i = 0; i < player.hallStockCount && i < kHallStockSize; ++i) {
    const ItemDef& item = ItemRowOrEmpty(items, player.hallStock[i]);
    const int32_t y = kFirstRowY + kRowHeight * i;
    TextBuilder price;
    price << HallPrice(item);
    DrawLabel(canvas, item.name, kMessageX, y);
    DrawLabelRight(canvas, price.Str(), kPriceColumnEndX, y);
  }
}

}  // namespace

std::u16string HallMessage(const GatheringHallState& state, const ItemTable& items,
                           const PlayerState& player) {
  switch (state.mode) {
    case HallMode::Menu:
      // A finished bid takes the place of the row's line until the next key clears the outcome.
      if (state.auctionOutcome != AuctionOutcome::None) return AuctionOutcomeLine(state.auctionOutcome);
      return state.menuRow >= 0 && state.menuRow < kHallMenuRows ? kMenuLines[state.menuRow] : u"";
    case HallMode::Goods:
      if (player.hallStockCount == 0) return u"今月は売り切れです。";
      return ItemRowOrEmpty(items, HallStockRow(player, state.goodsRow)).name;
    case HallMode::AuctionQuestion:
    case HallMode::Bid:
      return AuctionMessage(state, items, player);
    case HallMode::Talk:
      return u"何かご入用ですか？";
    case HallMode::BuyConfirm:
      break;
  }
  return u"";
}

void HallRender(Canvas& canvas, const GatheringHallState& state, const ItemTable& items,
                const PlayerState& player) {
  const bool talking = state.mode == HallMode::Talk;
  if (talking) {
    DrawBottomBox(canvas);
  } else {
    DrawTopBox(canvas);
  }
  // Called in every mode, so what the auction shows, and when, is decided there.
  DrawAuction(canvas, state, player);
  DrawLabel(canvas, HallMessage(state, items, player), kMessageX, talking ? kBottomMessageY : kTopMessageY);

  if (state.mode == HallMode::Menu) {
    DrawMenuPanel(canvas, kRowHeight * state.menuRow);
    for (int32_t i = 0; i < kHallMenuRows; ++i)
      DrawLabel(canvas, kMenuLabels[i], kMessageX, kHeaderY + kRowHeight * i);
  }
  // A sold-out list is left out altogether, and the message alone tells the player.
  if ((state.mode == HallMode::Goods && player.hallStockCount != 0) || state.mode == HallMode::BuyConfirm) {
    DrawGoods(canvas, state, items, player);
  }
}
