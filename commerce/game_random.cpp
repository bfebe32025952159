#include "commerce/game_random.h"

namespace {

// The one generator the whole game shares (the monthly roll, the gamble and the auction draw in turn).
uint32_t g_randomState = 1;

}  // namespace

int32_t GameRandom() {
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int32_t>((g_randomState >> 16) & 0x7FFF);
}

uint32_t GameRandomState() {
  return g_randomState;
}

void SetGameRandomState(uint32_t state) {
  g_randomState = state;
}
