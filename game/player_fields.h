// Every field of the player state as one table: its name, how many numbers it holds, the range each may
// take in play, and access to them. The complete save writes and reads the fields through it and the
// replay tool's state dump shows them through it, so a field added to PlayerState reaches both (the
// table refuses to build until the new field is in it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "player/player_state.h"

struct PlayerField {
  std::string_view name;
  size_t count;  // 1 for a number; the length of a list
  bool isList;
  int64_t min, max;
  int64_t (*get)(const PlayerState&, size_t index);
  void (*set)(PlayerState&, size_t index, int64_t value);
};

// In the order of PlayerState, which is the order of the save's lines.
std::span<const PlayerField> PlayerFields();

// The longest list among the fields.
inline constexpr size_t kLongestPlayerField =
    kGamblePrizeCount > kHallStockSize ? kGamblePrizeCount : kHallStockSize;
