// The save-and-load scene (scene 8).
#pragma once

#include <cstdint>
#include <string>

#include "game/save_load_file.h"
#include "game/save_load_state.h"
#include "game/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

inline constexpr char16_t kSaveFilePath[] = u"Data/save100.txt";
inline constexpr char16_t kSaveMarkerPath[] = u"Data/save00.txt";
// The first line of the save file and the whole content of the marker file.
inline constexpr char16_t kSaveVersionLine[] = u"TOVA_SAVE_VER_100";

// Returns 0 when the player leaves, else 8.
SceneId SaveLoadInput(int32_t key, SaveLoadState& state, const ItemTable& items);
void SaveLoadRender(Canvas& canvas, const SaveLoadState& state);
// The enter hook: reports which of the ten slot files exist and writes the marker file.
void SaveLoadEnter();
// Writes the save file into the open file and commits it: byte-order mark, the version line, then one
// line per item row, UTF-16LE with CR LF. False, with the old file left in place, when anything failed.
bool WriteSaveFile(PendingFile& file, const ItemTable& items);
// The text as the file holds it: UTF-16LE code units, low byte first.
std::string Utf16LeBytes(std::u16string_view text);
