/*
 * Turns one key press into a change of the trading post's state. TradingPostInput picks a handler
 * by phase, and the handler moves a highlight, changes the phase, or hands over to the deal, list
 * or gamble functions. Only the menu can leave the scene; the other phases step back towards it
 * with X. The state outlives a visit, so a handler clears its own highlight or choice on the way
 * out.
 */
#include "commerce/trading_post.h"

#include "commerce/gamble.h"
#include "commerce/trading_post_deal.h"
#include "commerce/trading_post_list.h"
#include "input/key_codes.h"

namespace {

// The fourth row, leave, has no constant: MenuInput treats a row other than these three as
// leaving.
constexpr int32_t kMenuRowTrade = 0;
constexpr int32_t kMenuRowGamble = 1;
constexpr int32_t kMenuRowTalk = 2;

// For steps of one: a value past either end lands on the opposite end. With 13 rows, 12 + 1 gives
// 0 and 0 - 1 gives 12.
void Wrap(int32_t& value, int32_t step, int32_t rows) {
  value += step;
  if (value < 0) value = rows - 1;
  if (value > rows - 1) value = 0;
}

SceneId MenuInput(int32_t key, TradingPostState& state) {
  switch (key) {
    case kKeyUp:
      Wrap(state.menuRow, -1, kTradingMenuRows);
      break;
    case kKeyDown:
      Wrap(state.menuRow, +1, kTradingMenuRows);
      break;
    case kKeyZ:
      if (state.menuRow == kMenuRowTrade) {
        state.phase = TradingPhase::ItemList;
      } else if (state.menuRow == kMenuRowGamble) {
        state.phase = TradingPhase::GambleConfirm;
      } else if (state.menuRow == kMenuRowTalk) {
        state.phase = TradingPhase::Talk;
      } else {
        state.menuRow = 0;
        return kSceneTown;
      }
      break;
    case kKeyX:
      state.menuRow = 0;
      return kSceneTown;
  }
  return kSceneTradingPost;
}

void ItemListInput(int32_t key, TradingPostState& state, const ItemTable& items) {
  switch (key) {
    case kKeyUp:
      Wrap(state.listRow, -1, kListPageRows);
      break;
    case kKeyDown:
      Wrap(state.listRow, +1, kListPageRows);
      break;
    case kKeyLeft:
      PageLeft(state);
      break;
    case kKeyRight:
      PageRight(state, items);
      break;
    // Empty rows get through here too; they are refused later, when BuyOrSellInput asks CanBuy or
    // CanSell.
    case kKeyZ:
      state.phase = TradingPhase::BuyOrSell;
      break;
    case kKeyX:
      // firstRow is left alone, so the list opens again on the page last shown.
      state.listRow = 0;
      state.phase = TradingPhase::Menu;
      break;
  }
}

void BuyOrSellInput(int32_t key, TradingPostState& state, const ItemDef& item) {
  switch (key) {
    case kKeyUp:
    case kKeyDown:
      // With two answers, Up and Down both just switch to the other one.
      state.tradeChoice = state.tradeChoice == 0 ? 1 : 0;
      break;
    case kKeyZ:
      if (state.tradeChoice == 0) {
        // A refusal leaves the phase as it is, so the question stays open.
        if (CanBuy(item)) state.phase = TradingPhase::BuyCount;
      } else if (CanSell(item)) {
        state.phase = TradingPhase::SellCount;
      }
      break;
    case kKeyX:
      state.tradeChoice = 0;
      state.phase = TradingPhase::ItemList;
      break;
  }
}

void CountInput(int32_t key, TradingPostState& state, ItemDef& item, PlayerState& player) {
  const bool selling = state.phase == TradingPhase::SellCount;
  switch (key) {
    case kKeyUp:
      if (selling) {
        RaiseSellCount(state, item);
      } else {
        RaiseBuyCount(state, item, player);
      }
      break;
    case kKeyDown:
      LowerCount(state, item, selling);
      break;
    case kKeyZ:
      if (selling) {
        CompleteSale(state, item, player);
      } else {
        CompletePurchase(state, item, player);
      }
      break;
    case kKeyX:
      // Until Z completes the deal only count and price have changed, so clearing both undoes it
      // entirely. tradeChoice stays, and the question returns on the same answer.
      state.count = 0;
      state.price = 0;
      state.phase = TradingPhase::BuyOrSell;
      break;
  }
}

void GambleConfirmInput(int32_t key, TradingPostState& state, PlayerState& player, ItemTable& items) {
  switch (key) {
    case kKeyUp:
    case kKeyDown:
      state.gambleChoice = state.gambleChoice == 0 ? 1 : 0;
      break;
    case kKeyZ:
      // Called for either answer: gambleChoice travels in the state, and the next phase is not set
      // here.
      Gamble(player, state, items);
      break;
    case kKeyX:
      state.gambleChoice = 0;
      state.phase = TradingPhase::Menu;
      break;
  }
}

}  // namespace

SceneId TradingPostInput(int32_t key, PlayerState& player, TradingPostState& state, ItemTable& items) {
  const int32_t row = HighlightedRow(state);
  switch (state.phase) {
    case TradingPhase::Menu:
      return MenuInput(key, state);
    case TradingPhase::ItemList:
      ItemListInput(key, state, items);
      break;
    case TradingPhase::BuyOrSell:
      // The highlight can rest past the table's end, hence the lookup that yields an empty row
      // there instead of indexing items directly.
      BuyOrSellInput(key, state, ItemRowOrEmpty(items, row));
      break;
    case TradingPhase::BuyCount:
    case TradingPhase::SellCount:
      // Only a row inside the table can be bought or sold, so only such a row reaches a count entry.
      if (row >= 0 && row < kItemRowCount) CountInput(key, state, items[row], player);
      break;
    case TradingPhase::Talk:
      if (key == kKeyZ || key == kKeyX) state.phase = TradingPhase::Menu;
      break;
    case TradingPhase::GambleConfirm:
      GambleConfirmInput(key, state, player, items);
      break;
  }
  return kSceneTradingPost;
}
