/*
 * Rolls a month's stock in a fixed order of draws: the count, each good, then the auction item.
 */
#include "commerce/monthly_stock.h"

#include "commerce/game_random.h"

namespace {

constexpr int32_t kGoodsCounts = kMostHallGoods + 1;
constexpr int32_t kGoodsRows = kLastHallGoodsRow - kFirstHallGoodsRow + 1;
constexpr int32_t kAuctionRows = kLastAuctionRow - kFirstAuctionRow + 1;

}  // namespace

void RollMonthlyStock(PlayerState& player) {
  player.hallStockCount = GameRandom() % kGoodsCounts;
  // Duplicates can occur, and entries past the count keep their old values.
  for (int32_t i = 0; i < player.hallStockCount; ++i) {
    player.hallStock[i] = GameRandom() % kGoodsRows + kFirstHallGoodsRow;
  }
  player.auctionItem = GameRandom() % kAuctionRows + kFirstAuctionRow;
}
