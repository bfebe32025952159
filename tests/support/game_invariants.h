// What must hold of the game after every key, whatever the keys were: counts never below 0, money
// never wrapped, every cursor inside its range, every menu scene on a page that exists, the scene one
// of the table, the calendar a real date. Used by the soak, device-storm and whole-game fuzz runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "workshop/item_table.h"

struct Game;

// What the tables may hold. Sound tables give counts of 0 or more and prices that no month of sales
// takes past 2^31 G; any tables may give any 32-bit value, so only what play itself does is checked.
enum class TableValues { Sound, Any };

// One line per broken invariant ("tradingPost.listRow 13 outside 0..12"); empty when all hold.
std::vector<std::string> BrokenInvariants(const Game& game, TableValues tables = TableValues::Sound);

// The counts as they were before a key, to see what the key did to them.
struct CountSnapshot {
  std::array<int32_t, kItemRowCount> owned{};
  std::array<int32_t, kItemRowCount> marketStock{};
  uint32_t money = 0;
  uint32_t salesThisMonth = 0;
};

CountSnapshot SnapshotCounts(const Game& game);
// The counts that wrapped around during one key: a count that jumped further than any addition of a
// 32-bit amount can move it (a wrapped sum lands 2^32 away), money that fell during a sale, or sales
// of the month that fell without a month change. A restock and a loaded save may set any value.
std::vector<std::string> WrappedCounts(const CountSnapshot& before, const Game& after);
