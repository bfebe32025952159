// The save-and-load scene's state.
#pragma once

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

struct SaveLoadState {
  SaveLoadMode mode = SaveLoadMode::Choose;
  int32_t actionRow = 0;  // 0 save, 1 load
  int32_t slotRow = 0;    // in the load list with an autosave: 0 the player's save, 1 the autosave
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
  // The outcome of the last save or load, shown in the top box until the next key.
  std::u16string message;
};
