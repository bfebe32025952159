// What must hold of the game after every key, whatever the keys were: counts never below 0, money
// never wrapped, every cursor inside its range, every menu scene on a page that exists, the scene one
// of the table, the calendar a real date. Used by the soak and device-storm tests.
#pragma once

#include <string>
#include <vector>

struct Game;

// One line per broken invariant ("tradingPost.listRow 13 outside 0..12"); empty when all hold.
std::vector<std::string> BrokenInvariants(const Game& game);
