/*
 * Settles the trading post's gamble: if the player has not gambled this month and can pay,
 * accepting costs the fee and draws one of four prizes from the group earned by the month's sales.
 * Either way the scene returns to its menu.
 */
#include "commerce/gamble.h"

#include "commerce/game_random.h"
#include "commerce/trading_post_deal.h"

namespace {

constexpr int32_t kPrizesPerTier = 4;

}  // namespace

bool GambleAvailable(const PlayerState& player) {
  return player.gambledThisMonth == 0 && player.money >= kGambleFee;
}

int32_t GambleTier(uint32_t salesThisMonth) {
  if (salesThisMonth > 40000) return 3;
  if (salesThisMonth > 20000) return 2;
  if (salesThisMonth > 10000) return 1;
  return 0;
}

void Gamble(PlayerState& player, TradingPostState& state, ItemTable& items) {
  if (state.gambleChoice == 0 && GambleAvailable(player)) {
    player.money -= kGambleFee;
    player.gambledThisMonth = 1;
    const int32_t draw = GameRandom() % kPrizesPerTier;
    // Sales of 25000 give tier 2, so a draw of 3 picks entry 2 * 4 + 3 = 11.
    const int32_t row = player.gamblePrizes[GambleTier(player.salesThisMonth) * kPrizesPerTier + draw];
    if (row >= 0 && row < kItemRowCount) {
      // A holding already at or beyond the cap keeps its count: the prize never takes units away.
      ItemDef& prize = items[row];
      if (prize.owned < kMaxOwned) prize.owned += 1;
    }
  }
  state.phase = TradingPhase::Menu;
  state.gambleChoice = 0;
}
