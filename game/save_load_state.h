// The save-and-load scene's state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the complete save on disk holds, as shown in the file lists.
enum class SaveSlotView : int32_t { None = 0, Saved = 1, Unreadable = 2 };

// What the scene is asking for.
enum class SaveLoadMode : int32_t {
  Choose = 0,  // the action: save or load
  Save = 1,    // the file to save to
  Load = 2,    // the file to load from
};

// A save as one entry of a file list shows it.
struct SaveSummary {
  SaveSlotView view = SaveSlotView::None;
  uint32_t month = 0;
  uint32_t day = 0;
  uint32_t money = 0;
};

// How many autosaves the game keeps: the newest and the ones before it.
inline constexpr int32_t kAutosaveCount = 3;

struct SaveLoadState {
  SaveLoadMode mode = SaveLoadMode::Choose;
  int32_t actionRow = 0;  // 0 save, 1 load
  int32_t slotRow = 0;    // in the load list: 0 the player's save, 1 the newest autosave, 2 and 3 older ones
  // Read when a file list opens, so that drawing never touches the disk.
  SaveSlotView slot = SaveSlotView::None;
  uint32_t slotMonth = 0;
  uint32_t slotDay = 0;
  uint32_t slotMoney = 0;
  // The autosave, the load list's second entry when there is one.
  SaveSlotView autosave = SaveSlotView::None;
  uint32_t autosaveMonth = 0;
  uint32_t autosaveDay = 0;
  uint32_t autosaveMoney = 0;
  // The autosaves before it, newest first: the load list's entries under it, where there are any.
  std::array<SaveSummary, kAutosaveCount - 1> olderAutosaves{};
  // The outcome of the last save or load, shown in the top box until the next key.
  std::u16string message;
};
