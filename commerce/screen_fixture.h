// Test fixture for drawing the commerce scenes on the software device: the kit's image slots filled with
// plain colours, the game's font, and a comparison of the text ink of a region against the same texts
// drawn alone. Fully covered text pixels are exactly black whatever lies under them, so the comparison
// does not depend on the panels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "game/game.h"
#include "render/sprite_batch.h"
#include "render/text_renderer.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_device.h"
#include "ui/kit.h"

constexpr uint32_t kScreenBackground = 0xFF8080FF;
constexpr uint32_t kBoxLeftColour = 0xFFF0E0C0;
constexpr uint32_t kBoxRightColour = 0xFFE0F0C0;
constexpr uint32_t kListPanelColour = 0xFFC0E0F0;
constexpr uint32_t kMenuPanelColour = 0xFFC0F0E0;
constexpr uint32_t kListBarColour = 0xFFF0C0C0;
constexpr uint32_t kMenuBarColour = 0xFFC0C0F0;

struct InkRegion {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

class ScreenFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The text renderer writes its sheet to "text.bmp" where it is destroyed: keep it out of the tree.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.NativePath(""));
    SpriteBatch::Create(screen_.device, batch_);
    TextRenderer::Create(screen_.device, GameFontHeight(), text_);
    AssignTwoCells(kSlotFramePieces, 512, 256, kBoxLeftColour, kBoxRightColour);
    AssignSolid(kSlotListPanel, 512, 512, kListPanelColour);
    AssignSolid(kSlotMenuPanel, 256, 256, kMenuPanelColour);
    AssignTwoCells(kSlotBars, 512, 32, kListBarColour, kMenuBarColour);
  }
  void TearDown() override {
    for (Texture& slot : textures_) slot.Clear();
    text_->ReleaseDeviceObjects();
    batch_->ReleaseDeviceObjects();
    text_.reset();
    batch_.reset();
    std::filesystem::current_path(previous_);
  }

  // Draws one frame with draw and keeps its pixels.
  std::vector<uint32_t> Frame(const std::function<void(Canvas&)>& draw) {
    screen_.ClearFrame(kScreenBackground);
    screen_.device->BeginScene();
    batch_->Begin();
    Canvas canvas{*batch_, *text_, textures_};
    draw(canvas);
    batch_->End();
    screen_.device->EndScene();
    return screen_.device->BackBuffer();
  }

  static uint32_t At(const std::vector<uint32_t>& frame, int32_t x, int32_t y) {
    return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
  }
  // The exactly black pixels of a region, row by row.
  static std::vector<bool> Ink(const std::vector<uint32_t>& frame, InkRegion region) {
    std::vector<bool> ink;
    for (int32_t y = region.top; y < region.bottom; ++y) {
      for (int32_t x = region.left; x < region.right; ++x) ink.push_back(At(frame, x, y) == kTextBlack);
    }
    return ink;
  }
  static int32_t InkCount(const std::vector<uint32_t>& frame, InkRegion region) {
    int32_t count = 0;
    for (bool black : Ink(frame, region)) count += black ? 1 : 0;
    return count;
  }
  // Whether the region's text ink is that of the texts drawn alone (and there is some).
  void ExpectSameInk(const std::vector<uint32_t>& frame, InkRegion region,
                     const std::function<void(Canvas&)>& texts, const char* what) {
    const std::vector<uint32_t> reference = Frame(texts);
    EXPECT_GT(InkCount(reference, region), 0) << what;
    EXPECT_TRUE(Ink(frame, region) == Ink(reference, region)) << what;
  }

 private:
  void AssignSolid(int slot, uint32_t width, uint32_t height, uint32_t colour) {
    GfxTexture* texture = screen_.MakeSolidTexture(width, height, colour);
    textures_[slot].Assign(texture, static_cast<float>(width), static_cast<float>(height));
    texture->Release();
  }
  // Two cells of cellWidth x cellHeight, one above the other.
  void AssignTwoCells(int slot, uint32_t cellWidth, uint32_t cellHeight, uint32_t first, uint32_t second) {
    std::vector<uint32_t> pixels(static_cast<size_t>(cellWidth) * cellHeight * 2, first);
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2), pixels.end(), second);
    GfxTexture* texture = screen_.MakeTexture(cellWidth, cellHeight * 2, pixels);
    textures_[slot].Assign(texture, static_cast<float>(cellWidth), static_cast<float>(cellHeight));
    texture->Release();
  }

  TempFolder folder_;
  std::filesystem::path previous_;
  TestDevice screen_;
  std::unique_ptr<SpriteBatch> batch_;
  std::unique_ptr<TextRenderer> text_;
  TextureSlots textures_;
};
