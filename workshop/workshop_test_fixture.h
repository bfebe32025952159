// A game standing in its town with small item and recipe tables, for the workshop's key-sequence tests,
// and a screen to draw its frames on.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/system_services.h"
#include "tests/support/test_device.h"
#include "ui/text_builder.h"
#include "workshop/workshop_scene.h"

class WorkshopGameTest : public testing::Test {
 protected:
  void SetUp() override { game_->player.Initialize(); }

  ItemDef& Item(size_t row, int32_t id, std::u16string name, int32_t category = 0) {
    ItemDef& item = game_->items[row];
    item.id = id;
    item.name = std::move(name);
    item.category = category;
    item.description = item.name + u"の説明";
    return item;
  }
  RecipeDef& Recipe(size_t row, int32_t productId, RecipeMaterial m0, RecipeMaterial m1, int32_t days,
                    int32_t maxCount) {
    RecipeDef& recipe = game_->recipes[row];
    recipe.productId = productId;
    recipe.materials[0] = m0;
    recipe.materials[1] = m1;
    recipe.days = days;
    recipe.maxCount = maxCount;
    return recipe;
  }
  // The worked example of the price rule as recipe 0: a chair from one wood (3 owned, not sold at the
  // post) and one ore (none owned, 10 at the market at 100 G), at most 5 at once, 4 days.
  void AddChairRecipe() {
    Item(1, 10, u"木材").owned = 3;
    ItemDef& ore = Item(2, 20, u"鉱石", 1);
    ore.basePrice = 100;
    ore.standardStock = 10;
    ore.marketStock = 10;
    Item(3, 30, u"椅子");
    Recipe(0, 30, {10, 1}, {20, 1}, 4, 5);
  }
  // Builds the workshop's pages from the tables as they are now.
  void Open() { Workshop::SetUp(game_->workshop, game_->items, game_->recipes); }
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) game_->RouteKey(key);
  }
  void Press(int32_t key, int times = 1) {
    for (int i = 0; i < times; ++i) game_->RouteKey(key);
  }

  int32_t Page() const { return game_->workshop.menu.currentPage; }
  MenuPage& PageAt(int32_t index) { return game_->workshop.menu.Page(index); }

  DebugCapture quiet_;  // the workshop's debug lines stay out of the test log
  std::unique_ptr<Game> game_ = std::make_unique<Game>();
};

// Draws a game's frames on the test device, with plain-coloured images in the slots the scenes use, so
// that a test can tell by the colour of a pixel which image lies there and find black text by its
// dark pixels.
struct GameScreen {
  static constexpr uint32_t kBackground = 0xFF8080FF;
  static constexpr uint32_t kTownBoard = 0xFF306030;
  static constexpr uint32_t kTownBar = 0xFFE0C020;
  static constexpr uint32_t kFrame = 0xFFF0E0D0;
  static constexpr uint32_t kListPanel = 0xFFE0F0E0;
  static constexpr uint32_t kMenuPanel = 0xFFD0E0F0;
  static constexpr uint32_t kListBar = 0xFFFFD080;
  static constexpr uint32_t kMenuBar = 0xFF80D0FF;
  static constexpr uint32_t kPortrait = 0xFFC080C0;

  explicit GameScreen(Game& g) : game(g) {
    SpriteBatch::Create(device.device, game.spriteBatch);
    TextRenderer::Create(device.device, GameFontHeight(), game.textRenderer);
    // The town board: cell 0 the board, cell 1 (the labels) left clear so the bar shows through.
    std::vector<uint32_t> town(512 * 512, kTownBoard);
    for (size_t y = 0; y < 512; ++y) std::fill_n(town.begin() + y * 512 + 256, 256, 0u);
    Put(0, device.MakeTexture(512, 512, town), 256, 512);
    Put(1, device.MakeSolidTexture(256, 256, kTownBar), 256, 256);
    Put(kSlotFramePieces, device.MakeSolidTexture(1024, 256, kFrame), 512, 256);
    Put(kSlotListPanel, device.MakeSolidTexture(512, 512, kListPanel), 512, 512);
    Put(kSlotMenuPanel, device.MakeSolidTexture(256, 256, kMenuPanel), 256, 256);
    std::vector<uint32_t> bars(512 * 64, kListBar);
    std::fill(bars.begin() + 512 * 32, bars.end(), kMenuBar);
    Put(kSlotBars, device.MakeTexture(512, 64, bars), 512, 32);
    Put(kSlotPortrait, device.MakeSolidTexture(128, 128, kPortrait), 128, 128);
  }
  ~GameScreen() { game.ReleaseDeviceResources(); }

  void Put(int slot, GfxTexture* texture, float cellWidth, float cellHeight) {
    game.textures[static_cast<size_t>(slot)].Assign(texture, cellWidth, cellHeight);
    if (texture != nullptr) texture->Release();
  }
  void Draw() {
    device.ClearFrame(kBackground);
    device.device->BeginScene();
    game.Frame();
    device.device->EndScene();
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return device.Pixel(x, y); }
  // Pixels of [x0, x1) x [y0, y1) that pass the test.
  template <typename Test>
  int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Test test) const {
    int32_t count = 0;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) count += test(device.Pixel(x, y)) ? 1 : 0;
    }
    return count;
  }
  // Dark pixels: black text.
  int32_t Ink(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    return Count(x0, y0, x1, y1, [](uint32_t p) {
      return ((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96;
    });
  }

  Game& game;
  TestDevice device;
};
