#include "commerce/monthly_stock.h"

#include "commerce/game_random.h"

namespace {

constexpr int32_t kMaxGoods = 13;  // a roll gives 0 to 12 goods
constexpr int32_t kGoodsRows = 17;
constexpr int32_t kFirstGoodsRow = 52;
constexpr int32_t kAuctionRows = 9;
constexpr int32_t kFirstAuctionRow = 61;

}  // namespace

void RollMonthlyStock(PlayerState& player) {
  player.hallStockCount = GameRandom() % kMaxGoods;
  for (int32_t i = 0; i < player.hallStockCount; ++i) {
    player.hallStock[i] = GameRandom() % kGoodsRows + kFirstGoodsRow;
  }
  player.auctionItem = GameRandom() % kAuctionRows + kFirstAuctionRow;
}
