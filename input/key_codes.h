// The key codes: the numbers the window layer delivers with a key message, the shell and the scenes
// compare against, and the replay tool's key names stand for (virtual-key codes, letters as their
// capital's character code).
#pragma once

#include <array>
#include <cstdint>

enum KeyCode : uint32_t {
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyX = 88,
  kKeyZ = 90,
  kKeyF1 = 112,
};

// The keys that reach the game; Enter, Escape and F1 are the shell's own.
constexpr std::array<KeyCode, 7> kGameKeys = {kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown, kKeyX, kKeyZ};

constexpr bool IsGameKey(uintptr_t key) {
  for (const KeyCode gameKey : kGameKeys) {
    if (key == gameKey) return true;
  }
  return false;
}
