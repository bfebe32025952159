/*
 * Draws through a SpriteBatch on a test device and compares the resulting pixels, transforms and
 * live objects with expected values. The fixture opens a scene and a batch before each test, so a
 * test either queues into that batch and calls Finish, or ends it first to run frames of its own.
 * Textures passed through Keep are released at tear-down, which then requires that the device has
 * no live objects left.
 */
#include "render/sprite_batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "os/system_services.h"
#include "render/texture.h"
#include "tests/support/test_device.h"

namespace {

constexpr uint32_t kBackground = 0xFF8080FF;

// A texel naming its own column and row, opaque.
uint32_t Named(uint32_t x, uint32_t y) {
  // Twelve bits for each coordinate keep names distinct up to 4095: column 5, row 7 is 0xFF005007.
  return 0xFF000000u | (x << 12) | y;
}

std::vector<uint32_t> Numbered(uint32_t width, uint32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = Named(x, y);
  }
  return pixels;
}

class SpriteFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteBatch::Create(t.device, batch);
    t.ClearFrame(kBackground);
    t.device->BeginScene();
    batch->Begin();
  }
  void TearDown() override {
    for (GfxTexture* texture : textures) texture->Release();
    // The batch's destructor does not release the vertex buffer, so without this call the check
    // for live objects would fail.
    batch->ReleaseDeviceObjects();
    batch.reset();
    EXPECT_TRUE(t.device->LiveObjects().empty());
  }
  void Finish() {
    batch->End();
    t.device->EndScene();
  }
  // Hands the texture's reference to the fixture, which releases it in TearDown; the test must not
  // release it as well.
  GfxTexture* Keep(GfxTexture* texture) {
    textures.push_back(texture);
    return texture;
  }
  // The bounding box of the pixels that are not the background.
  GfxRect Drawn() const {
    // Starts inside out, so the first drawn pixel sets all four sides. If nothing was drawn it
    // stays as it is, and a right side of 0 means an empty frame. Right and bottom are exclusive,
    // hence the + 1 below.
    GfxRect box{800, 600, 0, 0};
    for (int32_t y = 0; y < 600; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        if (t.Pixel(x, y) == kBackground) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    return box;
  }

  TestDevice t;
  DebugCapture debug;
  std::unique_ptr<SpriteBatch> batch;
  std::vector<GfxTexture*> textures;
};

// The placements of the renderer's contract: even sizes land one texel per pixel at their corner,
// an odd width is centred on a whole world coordinate and so starts at its position too.
TEST_F(SpriteFrame, PlacementExamplesLandOnTheirPixels) {
  const struct {
    int32_t w, h;
    // For the odd width, tx is 301 + (101 - 800) / 2 = 301 - 349 = -48, which puts the left edge
    // at 400 - 48 - 50.5 = 301.5; the first pixel covered must still be 301.
    float x, y;
  } cases[] = {{256, 512, 0, 0}, {100, 50, 300, 200}, {101, 50, 301, 201}};
  GfxTexture* texture = Keep(t.MakeTexture(1024, 1024, Numbered(1024, 1024)));
  // Closes the batch SetUp began, so that each case can have its own Begin and End.
  batch->End();
  for (const auto& c : cases) {
    t.ClearFrame(kBackground);
    batch->Begin();
    // The source starts at (5, 7) rather than the origin, so the texture matrix's offset is tested
    // along with its scale.
    batch->Draw(texture, GfxRect{5, 7, 5 + c.w, 7 + c.h}, c.x, c.y, 0, 0xFFFFFFFF);
    batch->End();
    const GfxRect box = Drawn();
    const int32_t x = static_cast<int32_t>(c.x), y = static_cast<int32_t>(c.y);
    EXPECT_EQ(box.left, x);
    EXPECT_EQ(box.top, y);
    EXPECT_EQ(box.right, x + c.w);
    EXPECT_EQ(box.bottom, y + c.h);
    EXPECT_EQ(t.Pixel(x, y), Named(5, 7)) << c.w;
    EXPECT_EQ(t.Pixel(x + c.w - 1, y + c.h - 1), Named(5 + c.w - 1, 7 + c.h - 1)) << c.w;
    // An inner pixel as well as the two corners: the texels between them must advance one per
    // pixel too.
    EXPECT_EQ(t.Pixel(x + 17, y + 9), Named(5 + 17, 7 + 9)) << c.w;
  }
  // Gives the End inside Finish an empty queue, so the last case is not drawn again.
  batch->Begin();
  Finish();
}

TEST_F(SpriteFrame, TransparentTexelsLeaveThePixelAndTheTintMultiplies) {
  // Fully transparent, opaque white, half-transparent white and opaque orange, drawn below in
  // three rows with a white, a black and a half-grey tint.
  const std::vector<uint32_t> texels{0x00FFFFFF, 0xFFFFFFFF, 0x80FFFFFF, 0xFFFF8000};
  GfxTexture* texture = Keep(t.MakeTexture(4, 1, texels));
  batch->Draw(texture, GfxRect{0, 0, 4, 1}, 10, 10, 0, 0xFFFFFFFF);
  // Under the black tint the texel of alpha 0x80 leaves 127/255 of the background: 0x80 becomes
  // 0x40 and 0xFF becomes 0x7F.
  batch->Draw(texture, GfxRect{0, 0, 4, 1}, 10, 11, 0, 0xFF000000);
  batch->Draw(texture, GfxRect{0, 0, 4, 1}, 10, 12, 0, 0x00808080);
  Finish();
  EXPECT_EQ(t.Pixel(10, 10), kBackground);
  EXPECT_EQ(t.Pixel(11, 10), 0xFFFFFFFFu);
  EXPECT_EQ(t.Pixel(10, 11), kBackground);
  EXPECT_EQ(t.Pixel(11, 11), 0xFF000000u);
  // Black at the texel's own half alpha: the tint does not touch alpha.
  EXPECT_EQ(t.Pixel(12, 11), 0xFF40407Fu);
  // The tint's alpha byte has no effect either; its colour halves the texel's.
  EXPECT_EQ(t.Pixel(11, 12), 0xFF808080u);
  // Orange times 0x80/0xFF: 0xFF becomes 0x80, 0x80 becomes 0x40 and 0 stays 0.
  EXPECT_EQ(t.Pixel(13, 12), 0xFF804000u);
}

TEST_F(SpriteFrame, LaterCommandsCoverEarlierOnes) {
  GfxTexture* red = Keep(t.MakeSolidTexture(8, 8, 0xFFFF0000));
  const std::vector<uint32_t> ring{0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0x00000000,
                                   0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
  GfxTexture* green = Keep(t.MakeTexture(3, 3, ring));
  batch->Draw(red, GfxRect{0, 0, 8, 8}, 40, 40, 0, 0xFFFFFFFF);
  batch->Draw(green, GfxRect{0, 0, 3, 3}, 40, 40, 0, 0xFFFFFFFF);
  // Covers the ring's bottom-right texel, so pixel (42, 42) is painted red, green and red again,
  // and only the last may show.
  batch->Draw(red, GfxRect{0, 0, 2, 2}, 42, 42, 0, 0xFFFFFFFF);
  Finish();
  EXPECT_EQ(t.Pixel(40, 40), 0xFF00FF00u);
  EXPECT_EQ(t.Pixel(41, 41), 0xFFFF0000u);  // the green texel there has alpha 0
  EXPECT_EQ(t.Pixel(42, 42), 0xFFFF0000u);
  // One pixel right of the three-wide ring, where the first red square is still uncovered.
  EXPECT_EQ(t.Pixel(43, 40), 0xFFFF0000u);
}

TEST_F(SpriteFrame, CellsAreNumberedRowByRow) {
  GfxTexture* sheet = Keep(t.MakeTexture(64, 64, Numbered(64, 64)));
  Texture slot;
  slot.Assign(sheet, 24, 20);
  // 64 / 24 gives 2 whole cells in a row and 64 / 20 gives 3 rows, hence 6 cells. Cell 2 therefore
  // starts the second row at texel (0, 20), and cell 3 lies beside it at (24, 20).
  ASSERT_EQ(slot.cellsPerRow, 2);
  ASSERT_EQ(slot.cellCount, 6);
  slot.DrawCell(static_cast<uint32_t>(slot.cellsPerRow), *batch, 100, 100);
  slot.DrawCell(3, *batch, 200, 100);
  Finish();
  EXPECT_EQ(t.Pixel(100, 100), Named(0, 20));
  EXPECT_EQ(t.Pixel(123, 119), Named(23, 39));
  // The first pixel past the 24-wide cell: nothing of the neighbouring cell may spill over.
  EXPECT_EQ(t.Pixel(124, 100), kBackground);
  EXPECT_EQ(t.Pixel(200, 100), Named(24, 20));
}

TEST_F(SpriteFrame, EmptyFrameRestoresTransformsAndDisablesTheTextureTransform) {
  // Ends the fixture's batch before the transforms below are set; ending it later would overwrite
  // them with the ones SetUp's Begin saved.
  batch->End();
  GfxMatrix projection{}, view{}, world{};
  // Each matrix gets different values, so restoring one into another's place would fail the
  // comparisons.
  projection.m[0][0] = 2;
  projection.m[2][3] = 1;
  view.m[3][2] = 3;
  world.m[1][1] = 4;
  t.device->SetTransform(kTransformProjection, &projection);
  t.device->SetTransform(kTransformView, &view);
  t.device->SetTransform(kTransformWorld, &world);

  batch->Begin();
  GfxMatrix during{};
  t.device->GetTransform(kTransformProjection, &during);
  EXPECT_EQ(during.m[0][0], 0.0025f);
  EXPECT_EQ(during.m[1][1], 1.0f / 300);
  EXPECT_EQ(during.m[3][2], -1.0f / 9);
  t.device->GetTransform(kTransformView, &during);
  // The view set above has 3 here; 0 shows that Begin replaced it with the identity.
  EXPECT_EQ(during.m[3][2], 0.0f);
  Finish();

  GfxMatrix after{};
  t.device->GetTransform(kTransformProjection, &after);
  EXPECT_EQ(std::memcmp(&after, &projection, sizeof after), 0);
  t.device->GetTransform(kTransformView, &after);
  EXPECT_EQ(std::memcmp(&after, &view, sizeof after), 0);
  t.device->GetTransform(kTransformWorld, &after);
  EXPECT_EQ(std::memcmp(&after, &world, sizeof after), 0);
  // A starting value that the device must overwrite for the check to pass.
  uint32_t flags = 99;
  t.device->GetTextureStageState(0, kTssTextureTransformFlags, &flags);
  EXPECT_EQ(flags, kTtfDisable);
  EXPECT_EQ(Drawn().right, 0);
}

TEST_F(SpriteFrame, ReleasedBeforeResetAndSaysGoodbye) {
  Finish();
  // 96 bytes are the quad's four vertices of 24 bytes each.
  EXPECT_EQ(t.device->LiveObjects(), std::vector<std::string>{"vertex buffer 96 bytes default pool"});
  // A live default-pool buffer makes the reset fail; once it is released, the same call succeeds.
  EXPECT_FALSE(t.ResetDevice());
  batch->ReleaseDeviceObjects();
  EXPECT_TRUE(t.ResetDevice());
  SpriteBatch::Create(t.device, batch);  // replaces the old batch
  EXPECT_EQ(debug.Text(), u"Terminated - Destructor");
  // Only the new batch's buffer. Had the old one not been released above, there would be two.
  EXPECT_EQ(t.device->LiveObjects().size(), 1u);
}

// Runs without the fixture, which always has a device. Begin only empties the queue, End returns
// at once and the release skips the null buffer, so getting through the calls is the test.
TEST(SpriteBatch, WithoutADeviceDrawsNothing) {
  std::unique_ptr<SpriteBatch> batch;
  SpriteBatch::Create(nullptr, batch);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->vertexBuffer, nullptr);
  batch->Begin();
  batch->End();
  batch->ReleaseDeviceObjects();
}

}  // namespace
