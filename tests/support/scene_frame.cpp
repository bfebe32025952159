/*
 * Fills four of a game's texture slots with flat-coloured cell images, then clears, draws and
 * reads back frames on the test device. The constructor loads the game's device resources first
 * and assigns the slots after. Draw leaves its result in the device's back buffer, where HasInk
 * looks for dark pixels.
 */
#include "tests/support/scene_frame.h"

#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {

// A texture of cells stacked or side by side, each cell one colour.
GfxTexture* CellTexture(TestDevice& device, uint32_t cellWidth, uint32_t cellHeight, bool sideBySide,
                        const std::vector<uint32_t>& colours) {
  // Two 512x256 cells side by side make a 1024x256 image; stacked 512x32 cells make 512x64.
  const uint32_t width = sideBySide ? cellWidth * static_cast<uint32_t>(colours.size()) : cellWidth;
  const uint32_t height = sideBySide ? cellHeight : cellHeight * static_cast<uint32_t>(colours.size());
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      pixels[static_cast<size_t>(y) * width + x] = colours[sideBySide ? x / cellWidth : y / cellHeight];
    }
  }
  return device.MakeTexture(width, height, pixels);
}

void PutInSlot(Texture& slot, GfxTexture* texture, float cellWidth, float cellHeight) {
  slot.Assign(texture, cellWidth, cellHeight);
  // The slot has been assigned by now, so the reference from creation is given up here.
  if (texture != nullptr) texture->Release();
}

}  // namespace

SceneFrame::SceneFrame() {
  game->LoadDeviceResources(device_.device);
  TextureSlots& slots = game->textures;
  PutInSlot(slots[kSlotFramePieces], CellTexture(device_, 512, 256, true, {kBoxLeftColour, kBoxRightColour}),
            512, 256);
  PutInSlot(slots[kSlotListPanel], CellTexture(device_, 512, 512, true, {kListPanelColour}), 512, 512);
  PutInSlot(slots[kSlotMenuPanel], CellTexture(device_, 256, 256, true, {kMenuPanelColour}), 256, 256);
  PutInSlot(slots[kSlotBars], CellTexture(device_, 512, 32, false, {kListBarColour, kMenuBarColour}), 512,
            32);
}

SceneFrame::~SceneFrame() {
  // The game is declared before the folder and device, so it would otherwise be destroyed after
  // both.
  game->ReleaseDeviceResources();
  game.reset();
}

void SceneFrame::Draw() {
  device_.ClearFrame(kFrameBackground);
  device_.device->BeginScene();
  game->Frame();
  device_.device->EndScene();
}

bool SceneFrame::HasInk(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      const uint32_t p = Pixel(x, y);
      // All three channels must be dark: 0xFF30C030 has low red and blue, but its green of 0xC0
      // rules it out.
      if (((p >> 16) & 0xFF) < 0x50 && ((p >> 8) & 0xFF) < 0x50 && (p & 0xFF) < 0x50) return true;
    }
  }
  return false;
}
