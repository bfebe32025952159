/*
 * Draws the trading post from its state without changing it. TradingPostMessage chooses the text
 * for the phase, and TradingPostRender puts it in a box and adds the panel that belongs to the
 * phase. The list stays visible from browsing through the count entry, with the question or the
 * deal figures drawn above it. Both functions ask GambleAvailable, so the gamble text and its
 * answers change together.
 */
#include "commerce/gamble.h"
#include "commerce/trading_post.h"
#include "commerce/trading_post_list.h"
#include "ui/screen_grid.h"
#include "ui/text_builder.h"
#include "workshop/unit_price.h"

namespace {

// The deal under a count entry: its header on the answer row, its figures on the row below.
constexpr int32_t kDealY = kAnswerY + kRowHeight;

// Both arrays are indexed by menuRow and must keep the order that MenuInput acts on: trade,
// gamble, talk, leave.
constexpr const char16_t* kMenuLabels[kTradingMenuRows] = {u"売買", u"賭博", u"話す", u"出る"};
constexpr const char16_t* kMenuLines[kTradingMenuRows] = {u"商売を開始する。", u"ギャンブルをする。",
                                                          u"マルゴットと話す。", u"交易所から出る。"};

std::u16string Number(int32_t value) {
  TextBuilder text;
  text << value;
  return text.Str();
}

bool InCountEntry(TradingPhase phase) {
  return phase == TradingPhase::BuyCount || phase == TradingPhase::SellCount;
}

void DrawItemList(Canvas& canvas, const ItemTable& items, const TradingPostState& state) {
  // The header takes the first line of the panel, hence the + 1: listRow 0 puts the bar one row
  // height down.
  DrawListPanel(canvas, kRowHeight * (state.listRow + 1));
  DrawLabel(canvas, u"名前", kMessageX, kHeaderY);
  DrawLabelRight(canvas, u"店舗", kFirstColumnEndX, kHeaderY);
  DrawLabelRight(canvas, u"保有", kSecondColumnEndX, kHeaderY);
  DrawLabelRight(canvas, u"値段", kPriceColumnEndX, kHeaderY);
  // False while browsing and during the buy-or-sell question, so those phases show buying prices.
  const bool selling = state.phase == TradingPhase::SellCount;
  for (int32_t i = 0; i < kListPageRows; ++i) {
    const int32_t row = state.firstRow + i + 1;
    // Skipping leaves a gap, because y follows i and not the number of rows drawn; the bar
    // therefore still lines up with its row.
    if (IsEmptyRow(items, row)) continue;
    const ItemDef& item = ItemRowOrEmpty(items, row);
    const int32_t y = kFirstRowY + kRowHeight * i;
    // During a count entry the highlighted row shows what the next unit would cost or bring.
    const int32_t k = i == state.listRow && InCountEntry(state.phase) ? state.count : 0;
    DrawLabel(canvas, item.name, kMessageX, y);
    // A category 0 row shows 0 whatever its marketStock holds, in line with CanBuy, which refuses
    // that category.
    DrawLabelRight(canvas, Number(item.category == 0 ? 0 : item.marketStock), kFirstColumnEndX, y);
    DrawLabelRight(canvas, Number(item.owned), kSecondColumnEndX, y);
    DrawLabelRight(canvas, Number(UnitPrice(item, k, selling)), kPriceColumnEndX, y);
  }
}

// Also serves the buy-or-sell question. A choice of 0 points at the upper label and 1 at the
// lower, matching tradeChoice and gambleChoice.
void DrawYesNo(Canvas& canvas, int32_t choice, const char16_t* yes, const char16_t* no) {
  DrawPointer(canvas, kAnswerY + kRowHeight * choice);
  DrawLabel(canvas, yes, kMessageX, kAnswerY);
  DrawLabel(canvas, no, kMessageX, kAnswerY + kRowHeight);
}

// These are the figures of the whole deal, while the list below prices a single unit. After two
// units at 10 and 11 G this shows 21 and the list shows the price of the third.
void DrawDeal(Canvas& canvas, const ItemDef& item, const TradingPostState& state) {
  const bool selling = state.phase == TradingPhase::SellCount;
  DrawLabelRight(canvas, selling ? u"売却" : u"購入", kFirstColumnEndX, kAnswerY);
  DrawLabelRight(canvas, u"保有", kSecondColumnEndX, kAnswerY);
  DrawLabelRight(canvas, u"値段", kPriceColumnEndX, kAnswerY);
  DrawLabelRight(canvas, Number(state.count), kFirstColumnEndX, kDealY);
  DrawLabelRight(canvas, Number(item.owned), kSecondColumnEndX, kDealY);
  DrawLabelRight(canvas, Number(state.price), kPriceColumnEndX, kDealY);
}

}  // namespace

std::u16string TradingPostMessage(const ItemTable& items, const TradingPostState& state,
                                  const PlayerState& player) {
  // Looked up for every phase; a highlight on an empty row or past the table still yields an item
  // whose name and description can be used.
  const ItemDef& item = ItemRowOrEmpty(items, HighlightedRow(state));
  switch (state.phase) {
    case TradingPhase::Menu:
      // The range check protects the array index; a row outside the menu gives an empty text.
      return state.menuRow >= 0 && state.menuRow < kTradingMenuRows ? kMenuLines[state.menuRow] : u"";
    case TradingPhase::ItemList:
      return item.description;
    case TradingPhase::BuyOrSell:
      return item.name + u"をどうしますか？";
    case TradingPhase::BuyCount:
      return item.name + u"を何個買いますか？";
    case TradingPhase::SellCount:
      return item.name + u"を何個売りますか？";
    case TradingPhase::Talk:
      return u"商売人は運が強くなくては。\nどうです、ギャンブルで運試しなどは？";
    case TradingPhase::GambleConfirm:
      return GambleAvailable(player) ? u"毎月１回限りのギャンブルをしますか？\n料金は５００Ｇです。"
                                     : u"今月のギャンブルはもう終わりだよ。";
  }
  // Reached if phase holds a value that none of the cases names.
  return u"";
}

void TradingPostRender(Canvas& canvas, const ItemTable& items, const TradingPostState& state,
                       const PlayerState& player) {
  const std::u16string message = TradingPostMessage(items, state, player);
  if (state.phase == TradingPhase::Talk) {
    DrawBottomBox(canvas);
    DrawLabel(canvas, message, kMessageX, kBottomMessageY);
    // Talk uses the bottom box alone, so it returns before the top box is drawn.
    return;
  }
  DrawTopBox(canvas);
  if (state.phase == TradingPhase::ItemList) {
    // The item description is the one text that goes through DrawMessage; the others use
    // DrawLabel.
    DrawMessage(canvas, message, kMessageX, kTopMessageY);
  } else {
    DrawLabel(canvas, message, kMessageX, kTopMessageY);
  }

  switch (state.phase) {
    case TradingPhase::Menu:
      DrawMenuPanel(canvas, kRowHeight * state.menuRow);
      for (int32_t i = 0; i < kTradingMenuRows; ++i)
        DrawLabel(canvas, kMenuLabels[i], kMessageX, kHeaderY + kRowHeight * i);
      break;
    case TradingPhase::BuyOrSell:
      DrawYesNo(canvas, state.tradeChoice, u"買う", u"売る");
      DrawItemList(canvas, items, state);
      break;
    case TradingPhase::BuyCount:
    case TradingPhase::SellCount:
      DrawDeal(canvas, ItemRowOrEmpty(items, HighlightedRow(state)), state);
      DrawItemList(canvas, items, state);
      break;
    case TradingPhase::ItemList:
      DrawItemList(canvas, items, state);
      break;
    case TradingPhase::GambleConfirm:
      // Once the gamble is used up the message is a plain statement, so no answers are offered
      // below it.
      if (GambleAvailable(player)) DrawYesNo(canvas, state.gambleChoice, u"はい", u"いいえ");
      break;
    case TradingPhase::Talk:
      break;
  }
}
