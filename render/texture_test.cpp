/*
 * Checks how a slot computes its cell grid, counts texture references and refuses cells it cannot
 * address. The grid and reference tests use in-memory textures whose reference count and size
 * query the test can inspect or make fail. The last test instead draws through a batch on a test
 * device and reads the frame's pixels back.
 */
#include "render/texture.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "render/sprite_batch.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/test_device.h"

namespace {

using TexturePtr = std::unique_ptr<MemoryTexture, ReleaseDeleter>;

// Partial cells are dropped along both sides: 300 x 100 texels in cells of 128 x 48 give 2 per row
// and 2 rows, so 4 cells. Zero, negative and NaN cell sizes fail the cell > 0 test, and 64 / 1e-30
// does not fit an int32_t, so these sides count 0 cells.
TEST(TextureAssign, CellGridFromTheLevelZeroSize) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    uint32_t width, height;
    float cellWidth, cellHeight;
    int32_t cellsPerRow, cellCount;
  } cases[] = {
      {512, 64, 512, 32, 1, 2},  {256, 512, 256, 512, 1, 1}, {1024, 1024, 128, 128, 8, 64},
      {300, 100, 128, 48, 2, 4}, {128, 128, 256, 256, 0, 0}, {256, 128, 128, 256, 2, 0},
      {64, 64, 0, 32, 0, 0},     {64, 64, 32, 0, 2, 0},      {64, 64, -32, 32, 0, 0},
      {64, 64, nan, 32, 0, 0},   {64, 64, 1e-30f, 32, 0, 0}, {64, 64, 0.5f, 0.5f, 128, 16384},
  };
  for (const Case& c : cases) {
    TexturePtr image(MemoryTexture::Create(c.width, c.height));
    Texture slot;
    slot.Assign(image.get(), c.cellWidth, c.cellHeight);
    // The slot keeps the texture even in the cases where the grid comes out empty.
    EXPECT_EQ(slot.deviceTexture, image.get());
    EXPECT_EQ(slot.cellsPerRow, c.cellsPerRow) << c.width << "x" << c.height << " / " << c.cellWidth;
    EXPECT_EQ(slot.cellCount, c.cellCount) << c.width << "x" << c.height << " / " << c.cellWidth;
  }
}

TEST(TextureAssign, TakesItsOwnReferenceAndDropsTheOldOne) {
  TexturePtr first(MemoryTexture::Create(8, 8));
  TexturePtr second(MemoryTexture::Create(8, 8));
  {
    Texture slot;
    slot.Assign(first.get(), 4, 4);
    // One reference belongs to the test's pointer and one to the slot.
    EXPECT_EQ(first->RefCount(), 2u);
    slot.Assign(second.get(), 8, 8);
    EXPECT_EQ(first->RefCount(), 1u);
    EXPECT_EQ(second->RefCount(), 2u);
    slot.Assign(nullptr, 4, 4);
    EXPECT_EQ(second->RefCount(), 1u);
    EXPECT_EQ(slot.deviceTexture, nullptr);
    EXPECT_EQ(slot.cellWidth, 0);
    EXPECT_EQ(slot.cellsPerRow, 0);
    EXPECT_EQ(slot.cellCount, 0);
    // The slot is filled again so that its destructor, at the end of this block, has a reference
    // to drop.
    slot.Assign(first.get(), 4, 4);
  }
  EXPECT_EQ(first->RefCount(), 1u);
}

TEST(TextureAssign, ReassigningTheHeldTextureKeepsItAlive) {
  Texture slot;
  MemoryTexture* image = MemoryTexture::Create(16, 16);
  slot.Assign(image, 8, 8);
  image->Release();  // the slot's reference is now the only one
  // Assign raises the count from 1 to 2 before Clear lowers it to 1. In the opposite order the
  // count would reach 0 and the texture would be freed while still in use.
  slot.Assign(slot.deviceTexture, 16, 8);
  ASSERT_EQ(slot.deviceTexture, image);
  EXPECT_EQ(image->RefCount(), 1u);
  EXPECT_EQ(slot.cellsPerRow, 1);
  EXPECT_EQ(slot.cellCount, 2);
}

// When the size query fails, the texture is held but the numbers stay at the zeros Clear left, so
// DrawCell returns early on cellsPerRow.
TEST(TextureAssign, UnreadableSizeLeavesTheGridEmpty) {
  TexturePtr image(MemoryTexture::Create(64, 64));
  image->failLevelDesc = true;
  Texture slot;
  slot.Assign(image.get(), 32, 32);
  EXPECT_EQ(slot.deviceTexture, image.get());
  EXPECT_EQ(slot.cellWidth, 0);
  EXPECT_EQ(slot.cellsPerRow, 0);
  EXPECT_EQ(slot.cellCount, 0);
}

// Cells so far down that their texel rows are beyond any integer draw nothing, and the cells that
// can be drawn still are.
TEST(TextureDrawCell, UnreachableCellDrawsNothing) {
  constexpr uint32_t kBackground = 0xFF8080FF;
  TestDevice gpu;
  std::unique_ptr<SpriteBatch> batch;
  SpriteBatch::Create(gpu.device, batch);
  {
    Texture slot;
    GfxTexture* image = gpu.MakeSolidTexture(64, 2048, 0xFF00FF00);
    slot.Assign(image, 64, 1024);
    image->Release();
    gpu.ClearFrame(kBackground);
    gpu.device->BeginScene();
    batch->Begin();
    // With one cell per row this is row 4294967295, whose top edge, about 4.4e12, is beyond
    // int32_t. The next cell goes to x 100, so a wrongly drawn one would show at x 0 to 63.
    slot.DrawCell(0xFFFFFFFFu, *batch, 0, 0);
    slot.DrawCell(1, *batch, 100, 0);
    batch->End();
    gpu.device->EndScene();
    EXPECT_EQ(gpu.Pixel(0, 0), kBackground);
    EXPECT_EQ(gpu.Pixel(63, 599), kBackground);
    EXPECT_EQ(gpu.Pixel(100, 0), 0xFF00FF00u);
  }
  batch->ReleaseDeviceObjects();
}

}  // namespace
