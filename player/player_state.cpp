/*
 * Sets up a new game's state and moves its calendar on by days, with every month 30 days long.
 */
#include "player/player_state.h"

namespace {

constexpr uint32_t kDaysInMonth = 30;
constexpr uint32_t kMonthsInYear = 12;

}  // namespace

void PlayerState::Initialize() {
  *this = PlayerState{};
  month = 1;
  day = 15;
  daysLeft = 1099;
  money = 20000;
  gamblePrizes = {84, 18, 84, 37, 84, 18, 40, 37, 84, 44, 40, 37, 84, 44, 40, 49};
}

int32_t PlayerState::AdvanceDays(uint32_t days) {
  if (days > kDaysInMonth) {
    // Long spans go in steps of 30, so each step crosses at most one month end: 65 days make (65 -
    // 31) / 30 + 1 = 2 full passes and a rest of 34 % 30 + 1 = 5, never 0.
    const uint32_t fullPasses = (days - 31) / kDaysInMonth + 1;
    for (uint32_t pass = 0; pass < fullPasses; ++pass) AdvanceDays(kDaysInMonth);
    days = (days - 31) % kDaysInMonth + 1;
  }
  day += days;
  if (day > kDaysInMonth) {
    month += 1;
    day -= kDaysInMonth;
    monthChanged = 1;
    salesThisMonth = 0;
    gambledThisMonth = 0;
    shortDispatched = 0;
    longDispatched = 0;
    hallStockCount = 0;
    hallStock.fill(0);
    auctionItem = 0;
  }
  if (month > kMonthsInYear) month = 1;
  // The countdown stops at 0 instead of wrapping to 4294967295 in the status line.
  daysLeft = daysLeft > days ? daysLeft - days : 0;
  return 1;
}
