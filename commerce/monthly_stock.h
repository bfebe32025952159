// What the gathering hall offers in a month: its goods and the auction item, rolled at each month's
// start.
#pragma once

#include "player/player_state.h"

// Rolls the month's goods (0 to 12 rows from 52 to 68) and the auction item (a row from 61 to 69).
void RollMonthlyStock(PlayerState& player);
