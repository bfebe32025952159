// The replay tool's key script: key names separated by blanks, each optionally followed by *N for N
// presses, and `lose`, which makes the device lost at the next presentation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScriptStep {
  bool loseDevice = false;  // true: `lose`; virtualKey is 0
  uint32_t virtualKey = 0;
  int32_t presses = 1;
  std::string name;  // as written in the script
};

// The steps of script, or nullopt with error naming what could not be read. Key names are
// Z X Up Down Left Right Space Enter Escape F1, in any case.
std::optional<std::vector<ScriptStep>> ParseKeyScript(std::string_view script, std::string* error);

constexpr int32_t kMaxPresses = 100000;
