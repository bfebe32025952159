// PLACEHOLDER until the trading post lands.
#include "commerce/trading_post.h"

SceneId TradingPostInput(int32_t key, PlayerState&, TradingPostState&, ItemTable&) {
  return key == kKeyX ? kSceneTown : kSceneTradingPost;
}
void TradingPostRender(Canvas&, const ItemTable&, const TradingPostState&, const PlayerState&) {}
int32_t UnitPrice(const ItemDef&, int32_t, bool) { return 0; }
