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

// How the last bid went; the hall's menu says so until the next key.
enum class AuctionOutcome : int32_t {
  None = 0,
  Won = 1,
  Lost = 2,
};

struct GatheringHallState {
  HallMode mode = HallMode::Menu;
  int32_t menuRow = 0;
  int32_t goodsRow = 0;
  int32_t buyConfirm = 0;      // 0 yes, 1 no
  int32_t auctionConfirm = 0;  // 0 yes, 1 no
  uint32_t bid = 0;            // G
  AuctionOutcome auctionOutcome = AuctionOutcome::None;
};
