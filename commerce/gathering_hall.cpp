/*
 * Turns a key in the gathering hall into changes of the scene state, the month's goods and the
 * player's money and holdings. HallInput first clears the last auction outcome, then passes the
 * two auction modes to their own handlers and routes Z, X, Up and Down by mode for the rest.
 * goodsRow is the cursor into hallStock, whose entries are kept packed at the front with 0 as the
 * empty mark and hallStockCount beside them. Leaving is done by returning kSceneTown.
 */
#include "commerce/gathering_hall.h"

#include "commerce/auction.h"
#include "input/key_codes.h"
#include "workshop/item_count.h"

namespace {

constexpr int32_t kHallPriceFactor = 3;
constexpr int32_t kMenuRowGoods = 0;
constexpr int32_t kMenuRowAuction = 1;
constexpr int32_t kMenuRowTalk = 2;

uint32_t Unsigned(int32_t value) {
  return static_cast<uint32_t>(value);
}

void BackToMenu(GatheringHallState& state) {
  state.buyConfirm = 0;
  state.goodsRow = 0;
  state.mode = HallMode::Menu;
}

SceneId MenuZ(GatheringHallState& state) {
  if (state.menuRow == kMenuRowGoods) {
    state.mode = HallMode::Goods;
  } else if (state.menuRow == kMenuRowAuction) {
    state.mode = HallMode::AuctionQuestion;
  } else if (state.menuRow == kMenuRowTalk) {
    state.mode = HallMode::Talk;
  } else {
    // Reset so that the next visit starts on the first row.
    state.menuRow = 0;
    return kSceneTown;
  }
  return kSceneGatheringHall;
}

// Buys the good under the cursor. The checks come before any change, so a row outside the table or
// too little money leaves everything as it was, with the question still open.
void BuyGood(GatheringHallState& state, ItemTable& items, PlayerState& player) {
  const int32_t row = HallStockRow(player, state.goodsRow);
  if (row < 0 || row >= kItemRowCount) return;
  ItemDef& item = items[row];
  const uint32_t price = HallPrice(item);
  if (player.money < price) return;
  item.owned = AddToCount(item.owned, 1);
  player.money -= price;
  // Has to come before goodsRow is reset, as it removes the entry goodsRow points to.
  RemoveHallStockEntry(state, player);
  state.goodsRow = 0;
  state.mode = HallMode::Goods;
  state.buyConfirm = 0;
}

void BuyConfirmZ(GatheringHallState& state, ItemTable& items, PlayerState& player) {
  if (player.hallStockCount == 0) {
    BackToMenu(state);
  } else if (state.buyConfirm == 1) {
    state.mode = HallMode::Goods;
    state.buyConfirm = 0;
  } else {
    BuyGood(state, items, player);
  }
}

SceneId OnZ(GatheringHallState& state, ItemTable& items, PlayerState& player) {
  switch (state.mode) {
    case HallMode::Menu:
      return MenuZ(state);
    case HallMode::Goods:
      if (player.hallStockCount == 0) {
        BackToMenu(state);
      } else {
        state.mode = HallMode::BuyConfirm;
      }
      break;
    case HallMode::Talk:
      state.mode = HallMode::Menu;
      break;
    case HallMode::BuyConfirm:
      BuyConfirmZ(state, items, player);
      break;
    // HallInput handles these two modes itself, so they do not get here.
    case HallMode::AuctionQuestion:
    case HallMode::Bid:
      break;
  }
  return kSceneGatheringHall;
}

SceneId OnX(GatheringHallState& state, const PlayerState& player) {
  switch (state.mode) {
    case HallMode::Menu:
      state.menuRow = 0;
      return kSceneTown;
    case HallMode::Goods:
      state.goodsRow = 0;
      state.mode = HallMode::Menu;
      break;
    case HallMode::Talk:
      state.mode = HallMode::Menu;
      break;
    case HallMode::BuyConfirm:
      state.buyConfirm = 0;
      state.mode = HallMode::Goods;
      if (player.hallStockCount == 0) BackToMenu(state);
      break;
    case HallMode::AuctionQuestion:
    case HallMode::Bid:
      break;
  }
  return kSceneGatheringHall;
}

void OnUpDown(int32_t step, GatheringHallState& state, const PlayerState& player) {
  switch (state.mode) {
    case HallMode::Menu:
      state.menuRow += step;
      if (state.menuRow < 0) state.menuRow = kHallMenuRows - 1;
      if (state.menuRow > kHallMenuRows - 1) state.menuRow = 0;
      break;
    case HallMode::Goods:
      state.goodsRow += step;
      // With 3 goods, Up from 0 goes to 2. With none it gives -1, which Z and X put back to 0.
      if (step < 0 && state.goodsRow < 0) state.goodsRow = player.hallStockCount - 1;
      // Unsigned: with no goods the limit is the largest number, so the cursor is left alone.
      if (step > 0 && Unsigned(state.goodsRow) > Unsigned(player.hallStockCount - 1)) state.goodsRow = 0;
      break;
    case HallMode::BuyConfirm:
      state.buyConfirm += step;
      if (state.buyConfirm < 0) state.buyConfirm = 1;
      if (state.buyConfirm > 1) state.buyConfirm = 0;
      break;
    case HallMode::Talk:
    case HallMode::AuctionQuestion:
    case HallMode::Bid:
      break;
  }
}

}  // namespace

int32_t HallStockRow(const PlayerState& player, int32_t entry) {
  if (entry < 0 || entry >= kHallStockSize) return 0;
  return player.hallStock[entry];
}

// Multiplied as unsigned, so a very large base price wraps instead of overflowing a signed int;
// 900 gives 2700.
uint32_t HallPrice(const ItemDef& item) {
  return Unsigned(item.basePrice) * kHallPriceFactor;
}

void RemoveHallStockEntry(GatheringHallState& state, PlayerState& player) {
  if (state.goodsRow < 0 || state.goodsRow >= kHallStockSize) return;
  // Clearing by position keeps a second copy of the same row in the list.
  player.hallStock[state.goodsRow] = 0;
  int32_t kept = 0;
  // Packs in place: kept never passes the entry being read, so no unread entry is overwritten.
  // {60, 61, 61, 62} with goodsRow 1 becomes {60, 61, 62, 0}.
  for (int32_t entry : player.hallStock) {
    if (entry != 0) player.hallStock[kept++] = entry;
  }
  while (kept < kHallStockSize) player.hallStock[kept++] = 0;
  if (player.hallStockCount > 0) player.hallStockCount -= 1;
}

SceneId HallInput(int32_t key, GatheringHallState& state, ItemTable& items, PlayerState& player) {
  // The outcome of a bid is shown until the next key.
  state.auctionOutcome = AuctionOutcome::None;
  if (state.mode == HallMode::AuctionQuestion) {
    AuctionQuestionInput(key, state, player);
    return kSceneGatheringHall;
  }
  if (state.mode == HallMode::Bid) {
    // Runs after the old outcome was cleared, so the result of a bid confirmed here lasts until
    // the next key.
    BidInput(key, state, items, player);
    return kSceneGatheringHall;
  }
  // Other keys change nothing further, though they have already cleared the auction outcome.
  switch (key) {
    case kKeyZ:
      return OnZ(state, items, player);
    case kKeyX:
      return OnX(state, player);
    case kKeyUp:
      OnUpDown(-1, state, player);
      break;
    case kKeyDown:
      OnUpDown(+1, state, player);
      break;
  }
  return kSceneGatheringHall;
}
