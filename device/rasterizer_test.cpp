#include "device/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "device/software_device.h"
#include "tests/support/quads.h"
#include "text/text_raster.h"

namespace {

TEST(Rasterizer, QuadCoversExactlyItsPixelsOneTexelEach) {
  for (bool fast : {true, false}) {
    Quads q;
    static_cast<SoftwareDevice*>(q.t.device)->raster.fastRectangles = fast;
    GfxTexture* texture = q.Texture(64, 32, Numbered(64, 32));
    q.Draw(texture, 10, 4, 20, 12, 100, 50);
    EXPECT_EQ(q.t.Pixel(100, 50), Named(10, 4)) << fast;
    EXPECT_EQ(q.t.Pixel(119, 61), Named(29, 15)) << fast;
    EXPECT_EQ(q.t.Pixel(109, 55), Named(19, 9)) << fast;
    EXPECT_EQ(q.CountOtherThan(0xFF000000u, 0, 0, 800, 600), 20 * 12) << fast;
  }
}

TEST(Rasterizer, OddSizesAndTextureWrap) {
  for (bool fast : {true, false}) {
    Quads q;
    static_cast<SoftwareDevice*>(q.t.device)->raster.fastRectangles = fast;
    GfxTexture* texture = q.Texture(8, 8, Numbered(8, 8));
    // 101 by 51 from an 8 by 8 texture at (301, 201): u wraps every 8 texels.
    q.Draw(texture, 0, 0, 101, 51, 301, 201);
    EXPECT_EQ(q.CountOtherThan(0xFF000000u, 0, 0, 800, 600), 101 * 51) << fast;
    EXPECT_EQ(q.t.Pixel(301, 201), Named(0, 0)) << fast;
    EXPECT_EQ(q.t.Pixel(302, 201), Named(1, 0)) << fast;
    EXPECT_EQ(q.t.Pixel(301 + 9, 201 + 10), Named(1, 2)) << fast;
    EXPECT_EQ(q.t.Pixel(301 + 100, 201 + 50), Named(4, 2)) << fast;
    EXPECT_NE(q.t.Pixel(300, 201), q.t.Pixel(302, 201));
  }
}

TEST(Rasterizer, AlphaTestDiscardsAndBlendingMixes) {
  Quads q;
  q.UseSpriteBlending();
  GfxTexture* white = q.Solid(4, 4, 0xFFFFFFFF);
  q.Draw(white, 0, 0, 4, 4, 10, 10);
  const std::vector<uint32_t> texels{0x00FF0000, 0x80FF0000, 0xFFFF0000, 0x40000000};
  GfxTexture* mixed = q.Texture(4, 1, texels);
  q.Draw(mixed, 0, 0, 4, 1, 10, 10);
  EXPECT_EQ(q.t.Pixel(10, 10), 0xFFFFFFFFu);  // alpha 0: discarded
  EXPECT_EQ(q.t.Pixel(11, 10), 0xFFFF7F7Fu);  // half red over white
  EXPECT_EQ(q.t.Pixel(12, 10), 0xFFFF0000u);
  EXPECT_EQ(q.t.Pixel(13, 10), 0xFFBFBFBFu);  // a quarter of black
  // The tint multiplies the colour and leaves the alpha.
  q.Draw(mixed, 0, 0, 4, 1, 10, 11, 0x00000000);
  EXPECT_EQ(q.t.Pixel(11, 11), 0xFF7F7F7Fu);
  EXPECT_EQ(q.t.Pixel(12, 11), 0xFF000000u);
  EXPECT_EQ(q.t.Pixel(10, 11), 0xFFFFFFFFu);
}

TEST(Rasterizer, DepthTestAndWriteMask) {
  Quads q;
  GfxTexture* red = q.Solid(4, 4, 0xFFFF0000);
  GfxTexture* green = q.Solid(4, 4, 0xFF00FF00);
  q.Draw(red, 0, 0, 4, 4, 0, 0);
  // Equal depth passes the default less-or-equal test: the later quad covers the earlier.
  q.Draw(green, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(q.t.Pixel(1, 1), 0xFF00FF00u);
  q.t.device->SetRenderState(kRsZFunc, kCmpLess);
  q.Draw(red, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(q.t.Pixel(1, 1), 0xFF00FF00u);
  q.t.device->SetRenderState(kRsZEnable, 0);
  q.t.device->SetRenderState(kRsColorWriteEnable, kColorWriteRed);
  q.Draw(red, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(q.t.Pixel(1, 1), 0xFFFFFF00u);
}

TEST(Rasterizer, DefaultStagesUseTheDiffuseColourAndLighting) {
  Quads q;
  q.t.device->SetTextureStageState(0, kTssColorArg2, kTaCurrent);
  GfxTexture* white = q.Solid(4, 4, 0xFFFFFFFF);
  q.Draw(white, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(q.t.Pixel(0, 0), 0xFFFFFFFFu);  // white vertices, lighting off
  q.t.device->SetRenderState(kRsLighting, 1);
  q.Draw(white, 0, 0, 4, 4, 0, 0);
  EXPECT_EQ(q.t.Pixel(0, 0), 0xFF000000u);  // lit without lights: black
}

TEST(Rasterizer, CounterClockwiseQuadsAreCulled) {
  Quads q;
  GfxTexture* white = q.Solid(4, 4, 0xFFFFFFFF);
  GfxMatrix mirrored = Identity();
  mirrored.m[0][0] = -16;
  mirrored.m[1][1] = 16;
  q.DrawWith(white, mirrored, Identity(), 0xFFFFFFFF);
  EXPECT_EQ(q.CountOtherThan(0xFF000000u, 0, 0, 800, 600), 0);
}

// A square of 100 turned by 45 degrees about the screen centre, half-transparent black over white.
TEST(Rasterizer, TurnedQuadCoversItsAreaOnceWithoutSeams) {
  Quads q;
  q.UseSpriteBlending();
  GfxTexture* white = q.Solid(4, 4, 0xFFFFFFFF);
  q.Draw(white, 0, 0, 800, 600, 0, 0);
  GfxTexture* shade = q.Solid(4, 4, 0x80000000);
  const float c = 100 * std::cos(0.78539816f), s = 100 * std::sin(0.78539816f);
  GfxMatrix turned = Identity();
  turned.m[0][0] = c;
  turned.m[0][1] = s;
  turned.m[1][0] = -s;
  turned.m[1][1] = c;
  q.DrawWith(shade, turned, Identity(), 0xFFFFFFFF);
  const uint32_t once = q.t.Pixel(400, 300);
  EXPECT_EQ(once, 0xFF7F7F7Fu);
  int32_t covered = 0, other = 0;
  for (int32_t y = 200; y < 400; ++y) {
    for (int32_t x = 300; x < 500; ++x) {
      const uint32_t pixel = q.t.Pixel(x, y);
      covered += pixel == once;
      other += pixel != once && pixel != 0xFFFFFFFFu;  // a pixel blended twice along the diagonal
    }
  }
  EXPECT_EQ(other, 0);
  EXPECT_NEAR(covered, 10000, 150);
  EXPECT_EQ(q.t.Pixel(400 - 69, 300 - 69), 0xFFFFFFFFu);
  EXPECT_EQ(q.t.Pixel(400, 300 - 69), once);
  EXPECT_EQ(static_cast<SoftwareDevice*>(q.t.device)->shortcutDraws, 1u);  // only the background
}

// The shell's perspective camera: a floor crossing the eye's plane is clipped, one behind the eye is
// not drawn, and vertices a million pixels out still cover the screen exactly once.
TEST(Rasterizer, ClipsAgainstTheNearPlaneAndFarOutside) {
  Quads q;
  GfxMatrix perspective{};
  const float h = std::cos(3.14159265f / 8) / std::sin(3.14159265f / 8);
  perspective.m[0][0] = h / (800.0f / 600.0f);
  perspective.m[1][1] = h;
  perspective.m[2][2] = 1.0001f;
  perspective.m[2][3] = 1;
  perspective.m[3][2] = -0.10001f;
  GfxMatrix view = Identity();
  view.m[3][2] = 3;
  q.t.device->SetTransform(kTransformProjection, &perspective);
  q.t.device->SetTransform(kTransformView, &view);
  GfxTexture* white = q.Solid(4, 4, 0xFFFFFFFF);
  // The unit quad turned to lie flat below the eye, stretched from z = -10 to z = 10.
  GfxMatrix floor = Identity();
  floor.m[0][0] = 4;
  floor.m[1][1] = 0;
  floor.m[1][2] = 20;
  floor.m[3][1] = -1;
  q.DrawWith(white, floor, Identity(), 0xFFFFFFFF);
  const int32_t drawn = q.CountOtherThan(0xFF000000u, 0, 0, 800, 600);
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(q.CountOtherThan(0xFF000000u, 0, 0, 800, 300), 0);  // nothing above the horizon
  GfxMatrix behind = Identity();
  behind.m[3][2] = -5;
  q.t.ClearFrame(0xFF000000);
  q.DrawWith(white, behind, Identity(), 0xFFFFFFFF);
  EXPECT_EQ(q.CountOtherThan(0xFF000000u, 0, 0, 800, 600), 0);

  GfxMatrix ortho = Orthographic();
  q.t.device->SetTransform(kTransformProjection, &ortho);
  view = Identity();
  q.t.device->SetTransform(kTransformView, &view);
  q.UseSpriteBlending();
  GfxMatrix huge = Identity();
  huge.m[0][0] = 2e6f;
  huge.m[1][1] = 2e6f;
  q.DrawWith(q.Solid(4, 4, 0x80FFFFFF), huge, Identity(), 0xFFFFFFFF);
  EXPECT_EQ(q.CountOtherThan(0xFF808080u, 0, 0, 800, 600), 0);
}

// The rectangle shortcut against the general path, over placements, sizes, tints and states that
// matter: half-pixel and fractional positions, partly off screen, wrap, scaling, a texture without
// alpha, runs of transparent and opaque texels, a depth test that fails in places.
TEST(Rasterizer, FastRectanglesGiveTheGeneralPathsPixels) {
  struct Case {
    int32_t left, top, w, h;
    float x, y;
    uint32_t colour;
    bool blend;
    float depthOffset;
  };
  const Case cases[] = {
      {0, 0, 256, 512, 0, 0, 0xFFFFFFFF, true, 0},
      {3, 5, 101, 50, 301, 201, 0xFF80C0FF, true, 0},
      {0, 0, 33, 17, 10.25f, 20.75f, 0xFFFFFFFF, true, 0},
      {7, 1, 64, 64, -20, -30, 0xFF102030, true, 0},
      {0, 0, 90, 70, 760, 560, 0xFFFFFFFF, false, 0},
      {60, 60, 40, 40, 500.5f, 100.5f, 0xFFFFFFFF, false, 0},
      {0, 0, 800, 600, 0, 0, 0xFF808080, true, 0},
      {0, 0, 13, 7, 799, 599, 0xFFFFFFFF, true, 0},
      {0, 10, 64, 50, 200, 480, 0xFFFFFFFF, true, 0},
      {0, 0, 300, 200, 230, 400, 0xFFFFFFFF, true, 4},
      {5, 20, 61, 40, 600, 30, 0xFFC08040, true, 2},
      {0, 0, 100, 100, 620, 40, 0xFFFFFFFF, false, 3},
  };
  // Rows of random texels, then opaque ones, then runs of transparent, opaque and half-transparent ones.
  std::vector<uint32_t> texels(64 * 64);
  for (uint32_t i = 0; i < texels.size(); ++i) {
    const uint32_t random = i * 2654435761u;
    const uint32_t row = i / 64, run = (i % 64) / 5;
    const uint32_t alpha = row < 16       ? random >> 24
                           : row < 32     ? 255
                           : run % 3 == 0 ? 0
                           : run % 3 == 1 ? 255
                                          : 128;
    texels[i] = (alpha << 24) | (random & 0x00FFFFFFu);
  }
  // The general path, then the shortcut with rows of one, four and eight pixels at a time.
  const RasterOptions ways[] = {
      {false, RowWidth::kOne}, {true, RowWidth::kOne}, {true, RowWidth::kFour}, {true, RowWidth::kEight}};
  // Textures with and without alpha, on back buffers with and without alpha.
  const GfxFormat formats[][2] = {{kFormatA8R8G8B8, kFormatX8R8G8B8},
                                  {kFormatX8R8G8B8, kFormatX8R8G8B8},
                                  {kFormatA8R8G8B8, kFormatA8R8G8B8}};
  for (const auto& [format, backBuffer] : formats) {
    std::vector<uint32_t> frames[std::size(ways)];
    for (size_t way = 0; way < std::size(ways); ++way) {
      Quads q(backBuffer);
      static_cast<SoftwareDevice*>(q.t.device)->raster = ways[way];
      q.textures.push_back(q.t.MakeTexture(64, 64, texels, format));
      GfxTexture* texture = q.textures.back();
      GfxTexture* background = q.Solid(64, 64, 0xFF336699);
      q.Draw(background, 0, 0, 300, 300, 0, 300, 0xFFFFFFFF, 6);
      for (const Case& c : cases) {
        q.t.device->SetRenderState(kRsAlphaBlendEnable, c.blend ? 1 : 0);
        if (c.blend) q.UseSpriteBlending();
        q.Draw(texture, c.left, c.top, c.w, c.h, c.x, c.y, c.colour, c.depthOffset);
      }
      // Scaled: 32 by 16 texels over 64 by 48 pixels, and 64 by 64 texels over 32 by 32 pixels.
      const struct {
        float w, h, tx, ty, u, v;
      } scaled[] = {{64, 48, -300, 250, 0.5f, 0.25f}, {32, 32, 150, -200, 1, 1}};
      for (const auto& c : scaled) {
        GfxMatrix world = Identity(), cut = Identity();
        world.m[0][0] = c.w;
        world.m[1][1] = c.h;
        world.m[3][0] = c.tx;
        world.m[3][1] = c.ty;
        cut.m[0][0] = c.u;
        cut.m[1][1] = c.v;
        q.DrawWith(texture, world, cut, 0xFFFFFFFF);
      }
      frames[way] = q.t.device->BackBuffer();
      const uint64_t shortcuts = static_cast<SoftwareDevice*>(q.t.device)->shortcutDraws;
      EXPECT_EQ(shortcuts, ways[way].fastRectangles ? std::size(cases) + 1 + std::size(scaled) : 0u);
      EXPECT_TRUE(frames[way] == frames[0])
          << "format " << format << ", rows of " << static_cast<int>(ways[way].widestRow);
    }
  }
}

// Wide rows read their texture by runs of transparent, opaque and half-transparent texels; texels
// written after a draw, through a lock or an upload, are drawn as they are now, and what the runs
// write to depth is what the general path writes.
TEST(Rasterizer, RowsByRunsFollowTexelsWrittenAfterADraw) {
  constexpr uint32_t kWide = 300;
  auto pattern = [](uint32_t seed) {
    std::vector<uint32_t> texels(kWide * 2);
    for (uint32_t i = 0; i < texels.size(); ++i) {
      const uint32_t kind = ((i % kWide) / (70 + 3 * seed)) % 3;  // runs long enough to count
      const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : 0x60 + seed;
      texels[i] = (alpha << 24) | ((i * 2654435761u + seed) & 0x00FFFFFFu);
    }
    return texels;
  };
  auto write = [](GfxTexture* texture, const std::vector<uint32_t>& texels) {
    WriteTexelRows(texture, texels, kWide, 0, 2);
  };
  std::vector<uint32_t> frames[2];
  for (bool fast : {false, true}) {
    Quads q;
    static_cast<SoftwareDevice*>(q.t.device)->raster.fastRectangles = fast;
    q.UseSpriteBlending();
    GfxTexture* background = q.Solid(4, 4, 0xFF336699);
    GfxTexture* dynamic = q.Dynamic(kWide, 2);
    ASSERT_NE(dynamic, nullptr);
    write(dynamic, pattern(0));
    q.Draw(dynamic, 0, 0, kWide, 2, 10, 10, 0xFFFFFFFF);
    write(dynamic, pattern(3));
    q.Draw(dynamic, 0, 0, kWide, 2, 10, 20, 0xFFFFFFFF);
    q.Draw(dynamic, 0, 0, kWide, 2, 10, 30, 0xFF80FF40);
    GfxTexture* uploaded = q.Texture(kWide, 2, pattern(1));
    q.Draw(uploaded, 0, 0, kWide, 2, 330, 10);
    GfxTexture* staging = nullptr;
    ASSERT_EQ(q.t.device->CreateTexture(kWide, 2, 1, 0, kFormatA8R8G8B8, kPoolSystemMem, &staging), kGfxOk);
    write(staging, pattern(5));
    EXPECT_EQ(q.t.device->UpdateTexture(staging, uploaded), kGfxOk);
    staging->Release();
    q.Draw(uploaded, 0, 0, kWide, 2, 330, 20);
    // Without the alpha test transparent texels still write depth 0, which a draw further back shows.
    q.t.device->SetRenderState(kRsAlphaTestEnable, 0);
    q.Draw(uploaded, 0, 0, kWide, 2, 330, 40);
    q.Draw(background, 0, 0, 700, 100, 0, 0, 0xFFFFFFFF, 3);
    frames[fast] = q.t.device->BackBuffer();
  }
  EXPECT_TRUE(frames[1] == frames[0]);
}

// Narrow parts of a texture (a glyph sheet's cells) are read from copies packed together: texels
// written after a draw, through a lock of some rows, an upload or a drawing context, are drawn as they
// are now, in the part written and not in the others.
TEST(Rasterizer, NarrowPartsFollowTexelsWrittenAfterADraw) {
  auto pattern = [](uint32_t seed) {
    std::vector<uint32_t> texels(64 * 64);
    for (uint32_t i = 0; i < texels.size(); ++i) {
      const uint32_t alpha = (i + seed) % 5 == 0 ? 0 : (i + seed) % 5 == 1 ? 0x70 : 0xFF;
      texels[i] = (alpha << 24) | ((i * 2654435761u + seed * 77) & 0x00FFFFFFu);
    }
    return texels;
  };
  auto write = [](GfxTexture* texture, const std::vector<uint32_t>& texels, int32_t top, int32_t bottom) {
    WriteTexelRows(texture, texels, 64, top, bottom);
  };
  std::vector<uint32_t> frames[2];
  for (bool fast : {false, true}) {
    Quads q;
    static_cast<SoftwareDevice*>(q.t.device)->raster.fastRectangles = fast;
    q.UseSpriteBlending();
    GfxTexture* dynamic = q.Dynamic(64, 64);
    ASSERT_NE(dynamic, nullptr);
    write(dynamic, pattern(0), 0, 64);
    GfxTexture* uploaded = q.Texture(64, 64, pattern(1));
    auto cells = [&](float y) {
      for (int32_t cell = 0; cell < 4; ++cell) {
        q.Draw(dynamic, 16 * cell, 16 * cell, 16, 16, 20 + 20 * cell, y, cell % 2 ? 0xFFFF8040 : 0xFFFFFFFF);
        q.Draw(uploaded, 16 * cell, 0, 16, 16, 120 + 20 * cell, y);
      }
    };
    cells(10);
    write(dynamic, pattern(2), 16, 24);  // half of the second cell's rows
    cells(40);
    GfxTexture* staging = nullptr;
    ASSERT_EQ(q.t.device->CreateTexture(64, 64, 1, 0, kFormatA8R8G8B8, kPoolSystemMem, &staging), kGfxOk);
    write(staging, pattern(3), 0, 64);
    EXPECT_EQ(q.t.device->UpdateTexture(staging, uploaded), kGfxOk);
    staging->Release();
    cells(70);
    GfxSurface* surface = nullptr;
    ASSERT_EQ(dynamic->GetSurfaceLevel(0, &surface), kGfxOk);
    DrawingContext* context = nullptr;
    ASSERT_EQ(surface->GetDC(&context), kGfxOk);
    EXPECT_TRUE(FillSolidRect(context, 0, 30, 40, 40, 0x0010E010));  // rows of the second and third cells
    EXPECT_EQ(surface->ReleaseDC(context), kGfxOk);
    surface->Release();
    cells(100);
    frames[fast] = q.t.device->BackBuffer();
  }
  EXPECT_TRUE(frames[1] == frames[0]);
}

// The device remembers the rectangles of the last scene in their order: a draw in the same place
// with other inputs (moved, cut from elsewhere, under another view) lands where its own inputs put it.
TEST(Rasterizer, RememberedRectanglesFollowChangedInputs) {
  const std::vector<uint32_t> texels = Numbered(64, 64);
  std::vector<uint32_t> frames[2];
  for (bool fast : {false, true}) {
    Quads q;
    static_cast<SoftwareDevice*>(q.t.device)->raster.fastRectangles = fast;
    q.UseSpriteBlending();
    GfxTexture* texture = q.Texture(64, 64, texels);
    auto scene = [&](float shift, int32_t left, float viewShift) {
      q.t.device->EndScene();
      q.t.ClearFrame(0xFF000000);
      q.t.device->BeginScene();
      GfxMatrix view = Identity();
      view.m[3][0] = viewShift;
      q.t.device->SetTransform(kTransformView, &view);
      q.Draw(texture, 0, 0, 64, 64, 10, 10);
      q.Draw(texture, left, 4, 40, 30, 100 + shift, 50);
      q.Draw(texture, 8, 8, 32, 32, 200, 80 + shift, 0xFF80C0FF);
    };
    scene(0, 0, 0);
    scene(0, 0, 0);
    scene(7, 0, 0);
    scene(7, 12, 0);
    scene(7, 12, 33);
    frames[fast] = q.t.device->BackBuffer();
    if (fast) {
      EXPECT_EQ(static_cast<SoftwareDevice*>(q.t.device)->shortcutDraws, 15u);
    }
  }
  EXPECT_TRUE(frames[1] == frames[0]);
}

// A depth clear that waits for the first draw needing its values leaves every pixel as an eager
// clear would: sprites at depth 0 (alpha-tested, so they write depth only where they show), then each
// way the buffer can be read or changed.
TEST(Rasterizer, DeferredDepthClearGivesTheEagerBuffersPixels) {
  enum class Then { kDeeperBehind, kLessAtZero, kPartialClear, kTurnedQuad, kNoWrite, kNothing };
  const Then cases[] = {Then::kDeeperBehind, Then::kLessAtZero, Then::kPartialClear,
                        Then::kTurnedQuad,   Then::kNoWrite,    Then::kNothing};
  // Ring-like cells: transparent, half and opaque texels.
  std::vector<uint32_t> texels(64 * 64);
  for (uint32_t i = 0; i < texels.size(); ++i) {
    const uint32_t x = i % 64, y = i / 64, d = (x % 16 - 8) * (x % 16 - 8) + (y % 16 - 8) * (y % 16 - 8);
    texels[i] = (d < 20 ? 0xFF000000u : d < 40 ? 0x80000000u : 0u) | ((i * 2654435761u) & 0x00FFFFFFu);
  }
  for (const Then then : cases) {
    std::vector<uint32_t> frames[2];
    for (bool deferred : {false, true}) {
      Quads q;
      auto* device = static_cast<SoftwareDevice*>(q.t.device);
      device->raster.deferDepth = deferred;
      GfxTexture* cells = q.Texture(64, 64, texels);
      GfxTexture* behind = q.Solid(64, 64, 0xFF20C040);
      q.t.ClearFrame(0xFF000000);  // after the uploads, so that the sprites are held with the clear
      q.UseSpriteBlending();
      q.Draw(cells, 0, 0, 64, 64, 100, 100);
      q.Draw(cells, 8, 8, 40, 40, 140, 120, 0xFF4080FF);
      switch (then) {
        case Then::kDeeperBehind:  // a draw at a greater depth shows only where nothing wrote depth
          q.Draw(behind, 0, 0, 120, 100, 90, 90, 0xFFFFFFFF, 4.5f);
          break;
        case Then::kLessAtZero:  // "less" at depth 0 fails where depth 0 was written
          q.t.device->SetRenderState(kRsZFunc, kCmpLess);
          q.Draw(behind, 0, 0, 120, 100, 90, 90);
          break;
        case Then::kPartialClear: {  // part of the buffer back to 1, then a deeper draw over all
          const GfxRect part{100, 100, 130, 200};
          q.t.device->Clear(1, &part, kClearZBuffer, 0, 1.0f, 0);
          q.Draw(behind, 0, 0, 120, 100, 90, 90, 0xFFFFFFFF, 4.5f);
          break;
        }
        case Then::kTurnedQuad: {  // the general path, at a greater depth
          q.DrawWith(behind, TurnedWorld(4.5f), Identity(), 0xFFFFFFFF);
          break;
        }
        case Then::kNoWrite:  // no depth writes at 0, then a deeper draw
          q.t.device->SetRenderState(kRsZWriteEnable, 0);
          q.Draw(cells, 0, 0, 64, 64, 120, 110);
          q.t.device->SetRenderState(kRsZWriteEnable, 1);
          q.Draw(behind, 0, 0, 120, 100, 90, 90, 0xFFFFFFFF, 4.5f);
          break;
        case Then::kNothing:
          break;
      }
      // The next frame's clear starts over: a deeper draw shows everywhere.
      frames[deferred] = q.t.device->BackBuffer();
      q.t.ClearFrame(0xFF000000);
      q.Draw(behind, 0, 0, 64, 64, 100, 100, 0xFFFFFFFF, 4.5f);
      EXPECT_EQ(q.CountOtherThan(0xFF20C040u, 100, 100, 164, 164), 0);
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "case " << static_cast<int>(then);
  }
}

// A vertex with no place on the screen (not a number, or infinite) leaves out the triangles it is part
// of and nothing else, on both paths; one far outside the screen is clipped.
TEST(Rasterizer, VerticesWithNoPlaceLeaveOutTheirTriangles) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int vertex;  // of the fan (0, 1, 2, 3): triangles 0 1 2 and 0 2 3
    float x, y;
    int32_t drawn;  // pixels
  };
  const Case cases[] = {{"not a number in both triangles", 2, nan, 100, 0},
                        {"infinite in both triangles", 0, -100, inf, 0},
                        {"not a number in the first triangle", 1, 100, nan, 100 * 100 / 2 + 50},
                        {"far outside the screen", 1, 3e38f, 100, 200 * 200 / 2 + 150 * 150}};
  for (const Case& c : cases) {
    std::vector<uint32_t> frames[2];
    for (bool fast : {false, true}) {
      Quads q;
      static_cast<SoftwareDevice*>(q.t.device)->raster.fastRectangles = fast;
      GfxTexture* white = q.Solid(4, 4, 0xFFFFFFFF);
      FanVertex fan[4] = {{-100, 100, 1, 0xFFFFFFFF, 0, 0},
                          {100, 100, 1, 0xFFFFFFFF, 1, 0},
                          {100, -100, 1, 0xFFFFFFFF, 1, 1},
                          {-100, -100, 1, 0xFFFFFFFF, 0, 1}};
      fan[c.vertex].x = c.x;
      fan[c.vertex].y = c.y;
      GfxVertexBuffer* buffer = nullptr;
      ASSERT_EQ(q.t.device->CreateVertexBuffer(sizeof fan, 0, 0x142, kPoolDefault, &buffer), kGfxOk);
      void* data = nullptr;
      buffer->Lock(0, 0, &data, 0);
      std::memcpy(data, fan, sizeof fan);
      buffer->Unlock();
      const GfxMatrix identity = Identity();
      q.t.device->SetTransform(kTransformWorld, &identity);
      q.t.device->SetTextureStageState(0, kTssTextureTransformFlags, kTtfDisable);
      q.t.device->SetTexture(0, white);
      q.t.device->SetStreamSource(0, buffer, 0, sizeof(FanVertex));
      EXPECT_EQ(q.t.device->DrawPrimitive(kPrimitiveTriangleFan, 0, 2), kGfxOk);
      q.t.device->SetStreamSource(0, q.buffer, 0, sizeof(FanVertex));
      buffer->Release();
      frames[fast] = q.t.device->BackBuffer();
      const int32_t drawn = q.CountOtherThan(0xFF000000u, 0, 0, 800, 600);
      if (c.drawn == 0) {
        EXPECT_EQ(drawn, 0) << c.name;
      } else {
        EXPECT_GT(drawn, c.drawn / 2) << c.name;
      }
    }
    EXPECT_TRUE(frames[0] == frames[1]) << c.name;
  }
}

}  // namespace
