#include "workshop/unit_price.h"

int32_t UnitPrice(const ItemDef& item, int32_t k, bool selling) {
  const TradeDirection direction = selling ? TradeDirection::Selling : TradeDirection::Buying;
  // In 64 bits: only absurd table values could make the difference overflow, and then it wraps instead.
  const int64_t price = int64_t{item.MarketCost(k + 1, direction)} - item.MarketCost(k, direction);
  return static_cast<int32_t>(price);
}
