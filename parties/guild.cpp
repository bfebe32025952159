// PLACEHOLDER until the guild lands.
#include "parties/guild.h"

void GuildSetUp(MenuSet& menu, const PartyTable&) { menu.currentPage = 1; }
SceneId GuildInput(int32_t key, PlayerState&, MenuSet&, const PartyTable&) {
  return key == kKeyX ? kSceneTown : kSceneGuild;
}
void GuildEnter(MenuSet&, const PlayerState&) {}
void GuildRender(Canvas&, const MenuSet&) {}
