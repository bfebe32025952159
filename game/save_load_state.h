// The save-and-load scene's state.
#pragma once

#include <cstdint>

struct SaveLoadState {
  int32_t mode = 0;       // 0 choose the action, 1 choose a file to save to, 2 one to load from
  int32_t actionRow = 0;  // 0 save, 1 load
  int32_t slotRow = 0;
};
