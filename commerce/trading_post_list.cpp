/*
 * Maps the highlight to a table row and turns the pages by moving firstRow in steps of 13.
 */
#include "commerce/trading_post_list.h"

namespace {

constexpr int32_t kCategoryEndOfList = 2;

}  // namespace

bool IsEmptyRow(const ItemTable& items, int32_t row) {
  return ItemRowOrEmpty(items, row).id == 0;
}

int32_t HighlightedRow(const TradingPostState& state) {
  return state.firstRow + state.listRow + 1;
}

void PageLeft(TradingPostState& state) {
  state.firstRow -= kListPageRows;
  if (state.firstRow < 0) state.firstRow = 0;
}

void PageRight(TradingPostState& state, const ItemTable& items) {
  // Moved before testing: from firstRow 0 it becomes 13, so row 13 closes the old page and row 14
  // opens the new one.
  state.firstRow += kListPageRows;
  // Row firstRow is now the last row of the page just left.
  if (IsEmptyRow(items, state.firstRow) ||
      ItemRowOrEmpty(items, state.firstRow + 1).category == kCategoryEndOfList) {
    state.firstRow -= kListPageRows;
  }
  // Runs even when the page did not turn.
  if (IsEmptyRow(items, HighlightedRow(state))) state.listRow = 0;
}
