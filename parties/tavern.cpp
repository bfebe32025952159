// PLACEHOLDER until the tavern lands.
#include "parties/tavern.h"

void TavernSetUp(MenuSet& menu, const DestinationTable&) { menu.currentPage = 1; }
SceneId TavernInput(int32_t key, MenuSet&, PlayerState&, const DestinationTable&) {
  return key == kKeyX ? kSceneTown : kSceneTavern;
}
void TavernRender(Canvas&, const MenuSet&) {}
