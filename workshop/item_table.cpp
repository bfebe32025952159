#include "workshop/item_table.h"

#include <cmath>
#include <limits>

#include "ui/text_builder.h"

namespace {

// ratio x basePrice, truncated toward zero, with no rounding on the way. The ratio is a binary fraction
// with a 24-bit mantissa, so mantissa x basePrice fits in 64 bits and only the exponent's shift is
// left, which truncates exactly. (A double product rounds once basePrice passes 2^29.)
int64_t TruncatedProduct(float ratio, int32_t basePrice) {
  constexpr int kMantissaBits = std::numeric_limits<float>::digits;
  int exponent = 0;
  const float fraction = std::frexp(ratio, &exponent);  // ratio = fraction x 2^exponent, |fraction| < 1
  const auto mantissa = static_cast<int64_t>(std::ldexp(fraction, kMantissaBits));
  exponent -= kMantissaBits;
  const int64_t product = mantissa * basePrice;  // below 2^55 in size
  uint64_t size = product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  // A ratio of a 32-bit count is below 2^32, so a left shift stays below 2^63.
  if (exponent >= 0) {
    size <<= exponent;
  } else {
    size = exponent <= -64 ? 0 : size >> -exponent;
  }
  const auto truncated = static_cast<int64_t>(size);
  return product < 0 ? -truncated : truncated;
}

int64_t UnitCost(const ItemDef& item, int32_t stock) {
  int64_t price = 0;
  if (stock == 0) {
    // 32-bit arithmetic, as the price rule is defined; wrapping is well defined in unsigned.
    const uint32_t wrapped =
        static_cast<uint32_t>(item.basePrice) * (static_cast<uint32_t>(item.standardStock) + 1u);
    price = static_cast<int32_t>(wrapped);
  } else {
    const float ratio = static_cast<float>(static_cast<double>(item.standardStock) / stock);
    price = TruncatedProduct(ratio, item.basePrice);
  }
  // Every unit costs at least 1 G, at stock 0 too, so no price is ever 0 or negative.
  return price < 1 ? 1 : price;
}

}  // namespace

int32_t ItemDef::MarketCost(int32_t units, TradeDirection direction) const {
  if (units < 1) return 0;
  int64_t cost = 0;
  for (int32_t k = 0; k < units; ++k) {
    const int64_t stock =
        direction == TradeDirection::Buying ? int64_t{marketStock} - k : int64_t{marketStock} + k;
    cost += UnitCost(*this, static_cast<int32_t>(stock));
  }
  // A sum beyond 32 bits cannot be paid by anyone: report the largest price instead of a wrapped one.
  return cost > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                    : static_cast<int32_t>(cost);
}

int32_t FindItemRow(const ItemTable& items, int32_t id) {
  for (int32_t row = 0; row < kItemRowCount; ++row) {
    if (items[row].id == id) return row;
  }
  return 0;
}

void RestockMarket(ItemTable& items) {
  for (ItemDef& item : items) {
    if (item.standardStock != 0) item.marketStock = item.standardStock;
  }
}

std::u16string FormatItemLine(const ItemDef& item) {
  TextBuilder line;
  AppendItemLine(line, item);
  return line.Str();
}

void AppendItemLine(TextBuilder& text, const ItemDef& item) {
  const auto number = [&text](int32_t value) { text << static_cast<uint32_t>(value) << u"\t"; };
  number(item.id);
  text << item.name << u"\t";
  number(item.category);
  number(item.basePrice);
  number(item.standardStock);
  number(item.marketStock);
  number(item.owned);
  for (int32_t value : item.reserved) number(value);
  text << item.description << u"\r\n";
}

const ItemDef& ItemRowOrEmpty(const ItemTable& items, int32_t row) {
  static const ItemDef kEmptyRow;
  if (row < 0 || row >= kItemRowCount) return kEmptyRow;
  return items[static_cast<size_t>(row)];
}
