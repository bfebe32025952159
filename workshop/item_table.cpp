// PLACEHOLDER until the item table lands.
#include "workshop/item_table.h"

int32_t ItemDef::MarketCost(int32_t, TradeDirection) const { return 0; }
void LoadItemTable(ItemTable&) {}
int32_t FindItemRow(const ItemTable&, int32_t) { return 0; }
void RestockMarket(ItemTable&) {}
std::u16string FormatItemLine(const ItemDef&) { return {}; }
