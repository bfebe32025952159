#include "game/game.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "commerce/gathering_hall.h"
#include "commerce/monthly_stock.h"
#include "game/scene_table.h"
#include "input/key_codes.h"
#include "os/system_services.h"
#include "parties/guild.h"
#include "parties/tavern.h"
#include "render/texture_loads.h"
#include "text/text_raster.h"
#include "ui/key_help.h"
#include "workshop/load_item_table.h"
#include "workshop/workshop_scene.h"

namespace {

struct StartupImage {
  const char16_t* path;
  float cellWidth;
  float cellHeight;
};

constexpr std::array<StartupImage, 7> kStartupImages = {{
    {u"Data/TOVA_MainMenu.png", 256, 512},
    {u"Data/TOVA_MainMenuHilite.png", 256, 256},
    {u"Data/TOVA_ShopTop.png", 512, 256},
    {u"Data/TOVA_ShopLeft.png", 512, 512},
    {u"Data/TOVA_ShopMenu.png", 256, 256},
    {u"Data/TOVA_ShopBar.png", 512, 32},
    {u"Data/TOVA_Face.png", 128, 128},
}};

// A player whose Data/ is incomplete hears which file is missing, even with the debugger output quiet,
// on the terminal and in one message box: the game would otherwise start with empty tables or without
// its pictures and say nothing.
void TellPlayerOfUnreadableDataFiles(const GameFolders& folders) {
  std::u16string unreadable;
  const auto check = [&](std::u16string_view path) {
    const std::u16string shipped = folders.Shipped(path);
    if (!TellPlayerIfUnreadable(shipped)) unreadable += shipped + u"\n";
  };
  check(kItemTablePath);
  check(kRecipeTablePath);
  for (const StartupImage& image : kStartupImages) check(image.path);
  if (unreadable.empty()) return;
  // In English: a message box may have no font for Japanese.
  ShowMessageBox(
      u"The game cannot read these files of its Data folder, so it cannot be played as it should:\n\n" +
          unreadable + u"\nInstall the game again, or put the files back.",
      kPlayerMessageCaption);
}

}  // namespace

int32_t GameFontHeight() {
  return -MulDivRounded(18, GetDeviceCaps(nullptr, kLogPixelsY), 72);
}

void Game::LoadData() {
  TellPlayerOfUnreadableDataFiles(folders);
  LoadItemTable(items, folders.Shipped(kItemTablePath));
  LoadRecipeTable(recipes, folders.Shipped(kRecipeTablePath));
  RestockMarket(items);
  player.Initialize();
  RollMonthlyStock(player);
  FillPartyTable(parties);
  FillDestinationTable(destinations);
  TavernSetUp(tavern, destinations);
  GuildSetUp(guild, parties);
  Workshop::SetUp(workshop, items, recipes);
}

void Game::LoadDeviceResources(GfxDevice* device) {
  // The images decode on the other processors while the batch and the text renderer are made; their
  // debugger lines and message boxes still come after those of the text renderer, image by image.
  std::vector<std::u16string> paths;
  for (const StartupImage& image : kStartupImages) paths.push_back(folders.Shipped(image.path));
  TextureLoads images(device, std::move(paths));
  SpriteBatch::Create(device, spriteBatch);
  TextRenderer::Create(device, GameFontHeight(), textRenderer, &textParts);
  textRenderer->sheetPath = folders.Cached(kGlyphSheetPath);
  const std::vector<GfxTexture*> loaded = images.Finish();
  for (size_t slot = 0; slot < kStartupImages.size(); ++slot) {
    const StartupImage& image = kStartupImages[slot];
    textures[slot].Assign(loaded[slot], image.cellWidth, image.cellHeight);
    if (loaded[slot] != nullptr) loaded[slot]->Release();
  }
}

void Game::ReleaseDeviceResources() {
  if (textRenderer) textRenderer->ReleaseDeviceObjects();
  if (spriteBatch) spriteBatch->ReleaseDeviceObjects();
  textRenderer.reset();
  spriteBatch.reset();
  for (Texture& slot : textures) slot.Clear();
}

void Game::Frame() {
  if (!spriteBatch || !textRenderer) return;
  spriteBatch->Begin();
  if (const SceneEntry* entry = FindScene(scene)) {
    Canvas canvas{*spriteBatch, *textRenderer, textures};
    entry->render(*this, canvas);
  }
  spriteBatch->End();
}

void Game::FrameKeyHelp() {
  if (!spriteBatch || !textRenderer) return;
  spriteBatch->Begin();
  Canvas canvas{*spriteBatch, *textRenderer, textures};
  DrawKeyHelp(canvas);
  spriteBatch->End();
}

void Game::RouteKey(int32_t key) {
  const SceneId oldScene = scene;
  const SceneEntry* entry = FindScene(scene);
  if (entry == nullptr || key == kKeySpace) return;

  if (scene == kSceneTown && key == kKeyLeft) {
    player.AdvanceDays(1);
    return;
  }
  const bool leftRight = key == kKeyLeft || key == kKeyRight;
  const bool cursorOrConfirm = key == kKeyUp || key == kKeyDown || key == kKeyZ;
  const bool cancel = key == kKeyX && scene != kSceneTown;
  if (!cursorOrConfirm && !cancel && !(leftRight && entry->takesLeftRight)) return;

  scene = entry->input(*this, key);

  // A new month's refills wait for the next Z in the workshop, whatever that Z does there.
  if (oldScene == kSceneWorkshop && key == kKeyZ && player.monthChanged == 1) {
    RestockMarket(items);
    RollMonthlyStock(player);
    player.monthChanged = 0;
  }
  if (scene != oldScene && scene != kSceneTown) {
    if (const SceneEntry* entered = FindScene(scene); entered != nullptr && entered->enter != nullptr) {
      entered->enter(*this);
    }
  }
}
