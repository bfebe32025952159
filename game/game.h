// The whole state of the game in one record: device resources, data tables, the player, one state
// record per scene and the active scene. The fields are destroyed in reverse order, so the menu sets
// go first and the texture slots last.
#pragma once

#include <cstdint>
#include <memory>

#include "commerce/gathering_hall_state.h"
#include "commerce/trading_post_state.h"
#include "device/gfx_device.h"
#include "game/save_load_state.h"
#include "os/game_folders.h"
#include "parties/party_tables.h"
#include "player/player_state.h"
#include "player/scene_id.h"
#include "render/sprite_batch.h"
#include "render/text_renderer.h"
#include "render/texture.h"
#include "ui/kit.h"
#include "ui/menu_page.h"
#include "workshop/item_table.h"
#include "workshop/recipe_table.h"
#include "workshop/workshop_state.h"

struct Game {
  GameFolders folders;          // where the files are read and written; the working directory unless set
  TextRendererParts textParts;  // the font and glyph sheet memory kept from one text renderer to the next
  std::unique_ptr<TextRenderer> textRenderer;  // null between ReleaseDeviceResources and LoadDeviceResources
  std::unique_ptr<SpriteBatch> spriteBatch;
  TextureSlots textures;  // slots 0 to 6 hold the start-up images
  ItemTable items;
  RecipeTable recipes{};
  PartyTable parties;
  DestinationTable destinations;
  PlayerState player;  // filled by LoadData
  int32_t townCursor = 0;
  WorkshopState workshop;
  TradingPostState tradingPost;
  MenuSet tavern;
  MenuSet guild;
  GatheringHallState gatheringHall;
  SaveLoadState saveLoad;
  SceneId scene = kSceneTown;

  // Reads the tables, restocks the market, starts the player and the month, sets up the menus. Once.
  void LoadData();
  // Creates the sprite batch, the text renderer and the seven start-up images on device.
  void LoadDeviceResources(GfxDevice* device);
  // Releases them; safe when they do not exist.
  void ReleaseDeviceResources();
  // Draws the active scene between the batch's Begin and End.
  void Frame();
  // Draws the key help over what the frame drew, in a batch of its own.
  void FrameKeyHelp();
  // Hands a game key to the active scene and runs the monthly refresh and enter hooks that follow.
  void RouteKey(int32_t key);
};

// The character height of the game's font: 18 points at the screen's vertical resolution.
int32_t GameFontHeight();
