// The player's side of the game: calendar, money, monthly counters and flags, the party contract and
// dispatch, the gamble's prize list and the gathering hall's goods for the month.
#pragma once

#include <array>
#include <cstdint>

constexpr int kHallStockSize = 13;
constexpr int kGamblePrizeCount = 16;

struct PlayerState {
  uint32_t month = 0;     // 1 to 12
  uint32_t day = 0;       // 1 to 30
  uint32_t daysLeft = 0;  // countdown shown in the town's status line; stops at 0
  uint32_t money = 0;     // G
  int32_t partyContracted = 0;
  int32_t contractedParty = 0;
  int32_t shortDispatched = 0;
  int32_t longDispatched = 0;
  int32_t dispatchDestination = 0;
  int32_t monthChanged = 0;
  uint32_t salesThisMonth = 0;
  int32_t gambledThisMonth = 0;
  std::array<int32_t, kGamblePrizeCount> gamblePrizes{};
  int32_t hallStockCount = 0;
  std::array<int32_t, kHallStockSize> hallStock{};
  int32_t auctionItem = 0;

  bool operator==(const PlayerState&) const = default;

  // Sets every field to its start value: month 1, day 15, 1099 days left, 20000 G, the prize list.
  void Initialize();
  // Moves the calendar forward by days (at least 1); a month change clears the monthly values and sets
  // monthChanged. Returns 1.
  int32_t AdvanceDays(uint32_t days);
};
