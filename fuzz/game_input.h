// The input of the whole-game harness: an item table, a recipe table and what the player does, in one
// run of bytes. The three parts are separated by "%%%%"; a part that is not there is a file that does
// not exist. The player's part is one step a byte, written as letters in the kept files:
//
//   z x u d l r s   the game keys Z, X, Up, Down, Left, Right and Space
//   e               Enter, the switch between window and full screen
//   !               the device is lost at the next frame
//
// A capital letter is the same key marked as coming without a frame after it, as when keys queue up
// between two frames; the whole-game harness draws no frame between keys and passes over the display
// switches and lost devices (game_fuzz.cpp), which the format keeps for the kept inputs. Line ends are
// skipped; any other byte is one of those steps too (mostly Z, rarely Enter or a lost device, marked
// with a frame when its top bit is clear), so that every mutation does something.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

enum class StepKind { Key, Enter, LoseDevice };

struct PlayerStep {
  StepKind kind = StepKind::Key;
  int32_t key = 0;         // for a Key step
  bool drawsFrame = true;  // for a Key or Enter step: one pass of the main loop draws after it
};

struct GameInput {
  std::optional<std::string_view> itemTable;
  std::optional<std::string_view> recipeTable;
  std::vector<PlayerStep> steps;
};

inline constexpr std::string_view kGameInputSeparator = "%%%%";

// The tables and at most mostSteps steps of bytes; the bytes after those steps are not read.
GameInput SplitGameInput(std::string_view bytes, size_t mostSteps);
