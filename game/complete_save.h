// The complete save: everything needed to go on with a game, in a plain UTF-8 text file beside the
// item save. One "name value" line per field, in a fixed order, so that a person can read it:
//
//   KOMOREBIYA GAME SAVE
//   version 2
//   itemSave 20634 8c3f...   length and hash of the item save written with it, or "none" (save_pair.h)
//   month 3
//   ...                      every field of the player state, lists as space-separated numbers
//   randomState 12345
//   item 0 1001 3 8 Herb     row, id, owned, marketStock; the name only helps a reader
//   ...                      all 100 rows
//   end
//
// Lines starting with "#" are comments. Loading reads and checks the whole file before anything is
// applied, so a damaged save changes nothing. Version 1 is the same without the itemSave line and still
// loads. Every value the game can hold reads back; the name is cut for the reader so that a save always
// stays far below the size the reader accepts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/save_pair.h"
#include "player/player_state.h"
#include "workshop/item_table.h"

struct Game;

inline constexpr char16_t kCompleteSavePath[] = u"Data/komorebiya_save.txt";

struct SavedItem {
  int32_t id = 0;
  int32_t owned = 0;
  int32_t marketStock = 0;

  bool operator==(const SavedItem&) const = default;
};

struct SavedGame {
  ItemSaveStamp itemSave;
  PlayerState player;
  uint32_t randomState = 0;
  std::array<SavedItem, kItemRowCount> items{};
};

enum class SaveReadResult {
  Ok,
  Missing,         // no file
  Unreadable,      // the file exists but cannot be read
  NotASave,        // not a save of this game
  UnknownVersion,  // a save of this game in a version this build does not know
  Truncated,       // ends before its last line
  Damaged,         // a line that is not what belongs there
  OutOfRange,      // a number outside what its field can hold in play
};

// The game's state as the complete save keeps it.
SavedGame CaptureSavedGame(const Game& game);
// True when both hold the same game: player, random generator and rows (the stamp aside).
bool SameGame(const SavedGame& a, const SavedGame& b);
// The save's text; itemSave is the stamp of the item save written with it, if any.
std::string FormatCompleteSave(const Game& game, const ItemSaveStamp& itemSave = {});
// Reads and checks a whole file's text; out is filled only when the result is Ok.
SaveReadResult ParseCompleteSave(std::string_view text, SavedGame& out);
// Reads the file at path and parses it.
SaveReadResult ReadCompleteSave(std::u16string_view path, SavedGame& out);
// Puts the game where the save was: the player, the random generator, and the holdings and market stock
// of every row whose id matches (a row whose id differs keeps its values, and the debugger output says
// so). The other scenes start again as right after start-up; the town and the save scene stay.
void ApplySavedGame(Game& game, const SavedGame& saved);
