// PLACEHOLDER until the gathering hall lands.
#include "commerce/gathering_hall.h"

void RollMonthlyStock(PlayerState&) {}
SceneId HallInput(int32_t key, GatheringHallState&, ItemTable&, PlayerState&) {
  return key == kKeyX ? kSceneTown : kSceneGatheringHall;
}
void HallRender(Canvas&, const GatheringHallState&, const ItemTable&, const PlayerState&) {}
