/*
 * Binds scene numbers to plain functions that hand a scene's drawing, key handling and enter hook
 * just the parts of Game they work on. Callers get an entry from FindScene and call through it.
 * They must check enter for null first, since the town, trading post, tavern and gathering hall
 * have none. What input returns is the scene to be in next, which may be the same one.
 */
#include "game/scene_table.h"

#include <array>

#include "commerce/gathering_hall.h"
#include "commerce/trading_post.h"
#include "game/game.h"
#include "game/save_load.h"
#include "game/town.h"
#include "parties/guild.h"
#include "parties/tavern.h"
#include "workshop/workshop_scene.h"

namespace {

// The lambdas capture nothing, so they convert to the function pointers in SceneEntry. A scene
// without an entry here makes FindScene return null.
constexpr std::array kScenes = {
    SceneEntry{
        kSceneTown,
        [](Game& g, Canvas& c) { TownRender(c, g.townCursor, g.player); },
        [](Game& g, int32_t key) { return TownInput(key, g.townCursor); },
        nullptr,
        false,
    },
    SceneEntry{
        kSceneWorkshop,
        [](Game& g, Canvas& c) { WorkshopRender(c, g.workshop); },
        [](Game& g, int32_t key) { return WorkshopInput(key, g.items, g.recipes, g.workshop, g.player); },
        [](Game& g) { Workshop::Enter(g.workshop, g.items, g.recipes); },
        true,
    },
    SceneEntry{
        kSceneTradingPost,
        [](Game& g, Canvas& c) { TradingPostRender(c, g.items, g.tradingPost, g.player); },
        [](Game& g, int32_t key) { return TradingPostInput(key, g.player, g.tradingPost, g.items); },
        nullptr,
        true,
    },
    SceneEntry{
        kSceneTavern,
        [](Game& g, Canvas& c) { TavernRender(c, g.tavern); },
        [](Game& g, int32_t key) { return TavernInput(key, g.tavern, g.player, g.destinations); },
        nullptr,
        false,
    },
    SceneEntry{
        kSceneGuild,
        [](Game& g, Canvas& c) { GuildRender(c, g.guild); },
        [](Game& g, int32_t key) { return GuildInput(key, g.player, g.guild, g.parties); },
        [](Game& g) { GuildEnter(g.guild, g.player); },
        false,
    },
    SceneEntry{
        kSceneGatheringHall,
        [](Game& g, Canvas& c) { HallRender(c, g.gatheringHall, g.items, g.player); },
        [](Game& g, int32_t key) { return HallInput(key, g.gatheringHall, g.items, g.player); },
        nullptr,
        false,
    },
    SceneEntry{
        kSceneSaveLoad,
        [](Game& g, Canvas& c) { SaveLoadRender(c, g.saveLoad); },
        [](Game& g, int32_t key) { return SaveLoadInput(key, g); },
        [](Game& g) { SaveLoadEnter(g.folders); },
        false,
    },
};

}  // namespace

const SceneEntry* FindScene(SceneId id) {
  // Matching by id leaves the table's order free. The returned pointer stays valid because kScenes
  // lives as long as the program.
  for (const SceneEntry& entry : kScenes) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}
