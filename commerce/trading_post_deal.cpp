/*
 * Carries a deal from the first unit to the exchange of goods and money. CanBuy and CanSell guard
 * the way in, the Raise and Lower functions keep state.price equal to the cost of state.count
 * units, and the Complete functions apply those two values to item and player without checking
 * them again.
 */
#include "commerce/trading_post_deal.h"

#include <limits>

#include "workshop/item_count.h"

namespace {

constexpr int32_t kCategorySold = 1;

// The conversion is modulo 2^32, so -1 becomes 4294967295 and a negative value compares as a very
// large one.
uint32_t Unsigned(int32_t value) {
  return static_cast<uint32_t>(value);
}

// Sales of absurd table prices could pass the 32-bit counter: the sum stays at its largest value.
uint32_t AddToMoney(uint32_t money, uint32_t earned) {
  return earned > std::numeric_limits<uint32_t>::max() - money ? std::numeric_limits<uint32_t>::max()
                                                               : money + earned;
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
  // The unit is added first because the test needs the price of the whole deal. With units at 10
  // and 11 G and 20 G in hand, the second makes 21, so count returns to 1 and price to 10.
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
  item.owned = AddToCount(item.owned, state.count);
  item.marketStock = AddToCount(item.marketStock, -int64_t{state.count});
  // Unsigned subtraction: it relies on RaiseBuyCount having kept the price within player.money.
  player.money -= Unsigned(state.price);
  EndDeal(state);
}

void CompleteSale(TradingPostState& state, ItemDef& item, PlayerState& player) {
  item.owned = AddToCount(item.owned, -int64_t{state.count});
  item.marketStock = AddToCount(item.marketStock, state.count);
  player.money = AddToMoney(player.money, Unsigned(state.price));
  player.salesThisMonth = AddToMoney(player.salesThisMonth, Unsigned(state.price));
  // Comes last because it zeroes the count and price used above.
  EndDeal(state);
}
