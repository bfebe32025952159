// The price the trading post shows for one unit of a good, from the item's market cost.
#pragma once

#include <cstdint>

#include "workshop/item_table.h"

// The price of unit k of a deal alone: MarketCost(k + 1) - MarketCost(k).
int32_t UnitPrice(const ItemDef& item, int32_t k, bool selling);
