// The trading post's item list: 13 rows a page, table rows firstRow + 1 to firstRow + 13. Row 0 is
// never listed, and rows past the end of the table count as empty.
#pragma once

#include <cstdint>

#include "commerce/trading_post_state.h"
#include "workshop/item_table.h"

constexpr int32_t kListPageRows = 13;

// An empty row (id 0) draws nothing.
bool IsEmptyRow(const ItemTable& items, int32_t row);
// The table row under the highlight: firstRow + listRow + 1.
int32_t HighlightedRow(const TradingPostState& state);

// Left: one page back, not before the first.
void PageLeft(TradingPostState& state);
// Right: one page on, unless the page just left is not full or the next page would begin with a row of
// category 2; then the highlight goes to the top when it rests on an empty row.
void PageRight(TradingPostState& state, const ItemTable& items);
