#include "commerce/trading_post_deal.h"

namespace {

constexpr int32_t kCategorySold = 1;

uint32_t Unsigned(int32_t value) {
  return static_cast<uint32_t>(value);
}

void EndDeal(TradingPostState& state) {
  state.tradeChoice = 0;
  state.count = 0;
  state.price = 0;
  state.phase = TradingPhase::ItemList;
}

}  // namespace

bool CanBuy(const ItemDef& item) {
  return item.category == kCategorySold && item.marketStock != 0 && item.owned != kMaxOwned;
}

bool CanSell(const ItemDef& item) {
  return item.owned != 0;
}

void RaiseBuyCount(TradingPostState& state, const ItemDef& item, const PlayerState& player) {
  if (Unsigned(state.count) >= Unsigned(item.marketStock)) return;
  if (Unsigned(item.owned + state.count) >= Unsigned(kMaxOwned)) return;
  state.count += 1;
  state.price = item.MarketCost(state.count, TradeDirection::Buying);
  if (Unsigned(state.price) > player.money) {
    state.count -= 1;
    state.price = item.MarketCost(state.count, TradeDirection::Buying);
  }
}

void RaiseSellCount(TradingPostState& state, const ItemDef& item) {
  if (Unsigned(state.count) >= Unsigned(item.owned)) return;
  state.count += 1;
  state.price = item.MarketCost(state.count, TradeDirection::Selling);
}

void LowerCount(TradingPostState& state, const ItemDef& item, bool selling) {
  if (state.count <= 0) return;
  state.count -= 1;
  state.price = item.MarketCost(state.count, selling ? TradeDirection::Selling : TradeDirection::Buying);
}

void CompletePurchase(TradingPostState& state, ItemDef& item, PlayerState& player) {
  item.owned += state.count;
  item.marketStock -= state.count;
  player.money -= Unsigned(state.price);
  EndDeal(state);
}

void CompleteSale(TradingPostState& state, ItemDef& item, PlayerState& player) {
  item.owned -= state.count;
  item.marketStock += state.count;
  player.money += Unsigned(state.price);
  player.salesThisMonth += Unsigned(state.price);
  EndDeal(state);
}
