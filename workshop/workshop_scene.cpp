// PLACEHOLDER until the workshop lands.
#include "workshop/workshop_scene.h"

void Workshop::SetUp(WorkshopState& state, const ItemTable&, const RecipeTable&) {
  state.menu.currentPage = 1;
}
void Workshop::Enter(WorkshopState&, const ItemTable&, const RecipeTable&) {}
void FillRecipeList(const ItemTable&, const RecipeTable&, WorkshopState&) {}
SceneId WorkshopInput(int32_t key, ItemTable&, const RecipeTable&, WorkshopState&, PlayerState&) {
  return key == kKeyX ? kSceneTown : kSceneWorkshop;
}
void WorkshopRender(Canvas&, const WorkshopState&) {}
