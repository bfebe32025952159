// The whole game on the headless backend under a seeded stream of random keys: all seven game keys,
// Enter now and then, a lost device now and then, one frame drawn after each key, and the invariants
// checked after every key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoakOptions {
  uint64_t seed = 1;
  int64_t keys = 1000;
  int32_t enterPerMille = 10;  // chance of an Enter (display switch) in place of a game key
  int32_t losePerMille = 10;   // chance of losing the device before the key's frame
};

struct SoakReport {
  int64_t keysSent = 0;
  int64_t toggles = 0;
  int64_t losses = 0;
  int64_t lostAndFoundLines = 0;
  int64_t framesPresented = 0;
  std::vector<std::string> broken;     // the invariants broken at the first key that broke any
  std::string recentKeys;              // the keys before that point, for a bug report
  std::vector<std::string> leftAlive;  // device objects alive after the game released its resources
  bool startedUp = false;
  double seconds = 0;
};

// Runs in the current working directory (see GameFolder).
SoakReport RunSoak(const SoakOptions& options);
