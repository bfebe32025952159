// The save-and-load scene (scene 8).
#pragma once

#include <cstdint>

#include "game/save_load_state.h"
#include "game/scene_id.h"
#include "ui/kit.h"
#include "workshop/item_table.h"

// Returns 0 when the player leaves, else 8.
SceneId SaveLoadInput(int32_t key, SaveLoadState& state, const ItemTable& items);
void SaveLoadRender(Canvas& canvas, const SaveLoadState& state);
// The enter hook: probes the ten slot files and writes the marker file.
void SaveLoadEnter();
