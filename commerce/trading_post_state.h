// The trading post scene's state, kept between visits.
#pragma once

#include <cstdint>

enum class TradingPhase : int32_t {
  Menu = 0,
  ItemList = 1,
  BuyOrSell = 2,
  BuyCount = 3,
  SellCount = 4,
  Talk = 5,
  GambleConfirm = 7,
};

struct TradingPostState {
  TradingPhase phase = TradingPhase::Menu;
  int32_t menuRow = 0;
  int32_t listRow = 0;
  int32_t firstRow = 0;     // a multiple of 13
  int32_t tradeChoice = 0;  // 0 buy, 1 sell
  int32_t count = 0;
  int32_t price = 0;
  int32_t gambleChoice = 0;  // 0 yes, 1 no
};
