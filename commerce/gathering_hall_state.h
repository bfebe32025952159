// The gathering hall scene's state.
#pragma once

#include <cstdint>

enum class HallMode : int32_t {
  Menu = 0,
  Goods = 1,
  AuctionQuestion = 2,
  Talk = 3,
  BuyConfirm = 4,
  Bid = 5,
};

struct GatheringHallState {
  HallMode mode = HallMode::Menu;
  int32_t menuRow = 0;
  int32_t goodsRow = 0;
  int32_t buyConfirm = 0;      // 0 yes, 1 no
  int32_t auctionConfirm = 0;  // 0 yes, 1 no
  uint32_t bid = 0;            // G
};
