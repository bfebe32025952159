/*
 * Runs the hall's auction from the yes/no question through bidding to the result.
 * AuctionQuestionInput enters Bid mode only while AuctionOpen holds, BidInput adjusts the amount,
 * and confirming it calls ResolveAuction. The screens share GatheringHallState's mode, answer and
 * bid, while the item on offer lives in PlayerState, where zero means none. AuctionMessage and
 * DrawAuction only read that state.
 */
#include "commerce/auction.h"

#include <algorithm>

#include "commerce/game_random.h"
#include "commerce/gathering_hall.h"
#include "input/key_codes.h"
#include "ui/screen_grid.h"
#include "ui/text_builder.h"
#include "workshop/item_count.h"

namespace {

constexpr uint32_t kBidStep = 100;

}  // namespace

bool AuctionOpen(const PlayerState& player) {
  return player.day == kAuctionDay && player.auctionItem != 0;
}

void AuctionQuestionInput(int32_t key, GatheringHallState& state, const PlayerState& player) {
  switch (key) {
    case kKeyZ:
      // Answer 0 is yes and 1 is no; a yes while the auction is closed also returns to the menu.
      state.mode = AuctionOpen(player) && state.auctionConfirm == 0 ? HallMode::Bid : HallMode::Menu;
      state.auctionConfirm = 0;
      break;
    case kKeyX:
      state.auctionConfirm = 0;
      state.mode = HallMode::Menu;
      break;
    case kKeyUp:
      state.auctionConfirm = state.auctionConfirm - 1 < 0 ? 1 : state.auctionConfirm - 1;
      break;
    case kKeyDown:
      state.auctionConfirm = state.auctionConfirm + 1 > 1 ? 0 : state.auctionConfirm + 1;
      break;
  }
}

void BidInput(int32_t key, GatheringHallState& state, ItemTable& items, PlayerState& player) {
  switch (key) {
    case kKeyUp:
      // In 64 bits, so that a bid close to the largest amount cannot wrap past the money.
      state.bid = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{state.bid} + kBidStep, player.money));
      break;
    case kKeyDown:
      // Stops at zero instead of wrapping the unsigned bid. With 250 money, Up goes from 200 to
      // 250, then Down gives 150, so bids need not be multiples of the step.
      state.bid = state.bid >= kBidStep ? state.bid - kBidStep : 0;
      break;
    case kKeyZ:
      // Must run before the bid is cleared, since it reads state.bid.
      ResolveAuction(player, state, items);
      state.mode = HallMode::Menu;
      state.bid = 0;
      break;
    case kKeyX:
      state.bid = 0;
      state.mode = HallMode::AuctionQuestion;
      break;
  }
}

void ResolveAuction(PlayerState& player, GatheringHallState& state, ItemTable& items) {
  const int32_t draw = GameRandom();
  const int32_t row = player.auctionItem;
  state.auctionOutcome = AuctionOutcome::Lost;
  if (row >= 0 && row < kItemRowCount) {
    ItemDef& item = items[row];
    // The bid must exceed twice the base price: at 150 the reserve is 300, so 300 loses and 400
    // can win, given an odd draw.
    const uint32_t reserve = static_cast<uint32_t>(item.basePrice) * 2u;
    // The bid is paid; it never exceeds the money while it is entered, and one that did could not win.
    if (draw % 2 == 1 && state.bid > reserve && state.bid <= player.money) {
      item.owned = AddToCount(item.owned, 1);
      player.money -= state.bid;
      state.auctionOutcome = AuctionOutcome::Won;
    }
  }
  // Cleared on a win or a loss, which makes AuctionOpen false and prevents a second bid.
  player.auctionItem = 0;
}

std::u16string AuctionMessage(const GatheringHallState& state, const ItemTable& items,
                              const PlayerState& player) {
  if (state.mode == HallMode::Bid) return u"いくら入札しますか？";
  // Tested before the day, so a finished auction reads as ended even on auction day.
  if (player.auctionItem == 0) return u"今月のオークションは終了しました。";
  if (player.day == kAuctionDay) {
    return u"オークションに参加なさいますか？\n今月は" + ItemRowOrEmpty(items, player.auctionItem).name +
           u"を用意しました。";
  }
  return u"今日はオークション開催日ではございません。\n";
}

std::u16string AuctionOutcomeLine(AuctionOutcome outcome) {
  switch (outcome) {
    case AuctionOutcome::Won:
      return u"おめでとうございます。見事に落札されました。";
    case AuctionOutcome::Lost:
      return u"残念ながら、落札はなりませんでした。";
    case AuctionOutcome::None:
      break;
  }
  return u"";
}

void DrawAuction(Canvas& canvas, const GatheringHallState& state, const PlayerState& player) {
  if (state.mode == HallMode::AuctionQuestion && AuctionOpen(player)) {
    DrawPointer(canvas, kAnswerY + kRowHeight * state.auctionConfirm);
    DrawLabel(canvas, u"はい", kMessageX, kAnswerY);
    DrawLabel(canvas, u"いいえ", kMessageX, kAnswerY + kRowHeight);
  } else if (state.mode == HallMode::Bid) {
    TextBuilder amount;
    amount << state.bid << u"Ｇ";
    DrawLabel(canvas, amount.Str(), kMessageX, kAnswerY);
  }
}
