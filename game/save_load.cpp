// PLACEHOLDER until the save-and-load scene lands.
#include "game/save_load.h"

SceneId SaveLoadInput(int32_t key, SaveLoadState&, const ItemTable&) { return key == kKeyX ? kSceneTown : kSceneSaveLoad; }
void SaveLoadRender(Canvas&, const SaveLoadState&) {}
void SaveLoadEnter() {}
