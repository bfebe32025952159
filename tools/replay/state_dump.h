// The game state as one JSON object, named as the game names its fields: the scene, the town cursor,
// the player, the item rows, each scene's state and the random generator's state.
#pragma once

#include <nlohmann/json.hpp>

struct Game;

nlohmann::ordered_json DumpGameState(const Game& game);
