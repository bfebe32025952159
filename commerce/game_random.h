// The game's one pseudo-random generator, shared by the monthly roll, the gamble and the auction:
// state = state * 214013 + 2531011 (mod 2^32), each draw returning bits 16 to 30 of the new state.
// It starts from state 1 and is never seeded, so every run draws the same sequence.
#pragma once

#include <cstdint>

// The next value, 0 to 32767.
int32_t GameRandom();
uint32_t GameRandomState();
// For loading a saved game and for tests.
void SetGameRandomState(uint32_t state);
