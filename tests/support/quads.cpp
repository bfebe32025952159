/*
 * Draws textured quads through a test device, with one shared unit quad that matrices stretch and
 * place. The Quads constructor sets the state common to the draws and begins the scene; Draw works
 * out the matrices for a cut of a texture and passes them to DrawWith, which issues the call.
 * Textures from Texture, Solid and Dynamic belong to the Quads, whose destructor releases them and
 * then expects the device to hold no live objects.
 */
#include "tests/support/quads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "device/rasterizer.h"

namespace {

// Corners run around the quad from the top left, so a fan of two triangles covers it. Each vertex
// takes 24 bytes, the stride given to SetStreamSource.
const FanVertex kUnitQuad[4] = {
    {-0.5f, 0.5f, 1, 0xFFFFFFFF, 0, 0},
    {0.5f, 0.5f, 1, 0xFFFFFFFF, 1, 0},
    {0.5f, -0.5f, 1, 0xFFFFFFFF, 1, 1},
    {-0.5f, -0.5f, 1, 0xFFFFFFFF, 0, 1},
};

}  // namespace

GfxMatrix Identity() {
  GfxMatrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

// Maps 800 x 600 units centred on the origin to -1..1, so x = 400 gives 1, and depths 1..10 to
// 0..1.
GfxMatrix Orthographic() {
  GfxMatrix m{};
  m.m[0][0] = 0.0025f;
  m.m[1][1] = 1.0f / 300;
  m.m[2][2] = 1.0f / 9;
  m.m[3][2] = -1.0f / 9;
  m.m[3][3] = 1;
  return m;
}

// 70.7 is about 100 times the sine and cosine of 45 degrees: a quad of side 100, turned by 45
// degrees and centred on (-255, 170).
GfxMatrix TurnedWorld(float depth) {
  GfxMatrix world = Identity();
  world.m[0][0] = world.m[1][1] = 70.7f;
  world.m[0][1] = 70.7f;
  world.m[1][0] = -70.7f;
  world.m[3][0] = -255;
  world.m[3][1] = 170;
  world.m[3][2] = depth;
  return world;
}

Quads::Quads(GfxFormat backBuffer) {
  // The reset comes before the buffer and states below, so none of them has to survive it.
  if (backBuffer != t.params.backBufferFormat) {
    t.params.backBufferFormat = backBuffer;
    EXPECT_TRUE(t.ResetDevice());
  }
  t.device->CreateVertexBuffer(sizeof(kUnitQuad), 0, 0x142, kPoolDefault, &buffer);
  void* data = nullptr;
  buffer->Lock(0, 0, &data, 0);
  std::memcpy(data, kUnitQuad, sizeof(kUnitQuad));
  buffer->Unlock();
  t.ClearFrame(0xFF000000);
  GfxMatrix ortho = Orthographic(), identity = Identity();
  t.device->SetTransform(kTransformProjection, &ortho);
  t.device->SetTransform(kTransformView, &identity);
  t.device->SetRenderState(kRsLighting, 0);
  t.device->SetFVF(0x142);
  t.device->SetStreamSource(0, buffer, 0, 24);
  t.device->SetTextureStageState(0, kTssTextureTransformFlags, kTtfCount2);
  // Takes the second colour argument from the stage constant, which DrawWith sets for each draw.
  t.device->SetTextureStageState(0, kTssColorArg2, kTaConstant);
  t.device->BeginScene();
}

Quads::~Quads() {
  t.device->EndScene();
  buffer->Release();
  for (GfxTexture* texture : textures) texture->Release();
  EXPECT_TRUE(t.device->LiveObjects().empty());
}

GfxTexture* Quads::Texture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels) {
  textures.push_back(t.MakeTexture(width, height, pixels));
  return textures.back();
}

GfxTexture* Quads::Solid(uint32_t width, uint32_t height, uint32_t colour) {
  textures.push_back(t.MakeSolidTexture(width, height, colour));
  return textures.back();
}

// Returns null when creation fails, and adds nothing to the list, so the destructor has no null to
// release.
GfxTexture* Quads::Dynamic(uint32_t width, uint32_t height) {
  GfxTexture* texture = nullptr;
  if (t.device->CreateTexture(width, height, 1, kUsageDynamic, kFormatA8R8G8B8, kPoolDefault, &texture) !=
      kGfxOk)
    return nullptr;
  textures.push_back(texture);
  return texture;
}

void Quads::UseSpriteBlending() {
  t.device->SetRenderState(kRsAlphaBlendEnable, 1);
  t.device->SetRenderState(kRsAlphaFunc, kCmpGreater);
  t.device->SetRenderState(kRsAlphaRef, 0);
  t.device->SetRenderState(kRsAlphaTestEnable, 1);
  t.device->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
  t.device->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
}

// x and y give the top left corner with y downwards, while the world is centred with y upwards.
// For w = 100 and x = 50 the centre lands at 50 - 350 = -300 and the left edge at -350, which is
// column 50 of 800. The integer halving and trunc keep the centre on whole units for odd sizes
// too.
void Quads::Draw(GfxTexture* texture, int32_t left, int32_t top, int32_t w, int32_t h, float x, float y,
                 uint32_t colour, float depthOffset) {
  GfxSurfaceDesc desc{};
  texture->GetLevelDesc(0, &desc);
  GfxMatrix world = Identity();
  world.m[0][0] = static_cast<float>(w);
  world.m[1][1] = static_cast<float>(h);
  world.m[3][0] = std::trunc(x + static_cast<float>((w - 800) / 2));
  world.m[3][1] = std::trunc(-y - static_cast<float>((h - 600) / 2));
  world.m[3][2] = depthOffset;
  // Scales and shifts the 0..1 coordinates to the cut: left 16 and w 32 in a texture 64 wide give
  // 0.25..0.75. The shift sits in the third row because two-part coordinates are extended with a 1
  // there.
  GfxMatrix cut = Identity();
  cut.m[0][0] = static_cast<float>(w) / desc.width;
  cut.m[1][1] = static_cast<float>(h) / desc.height;
  cut.m[2][0] = static_cast<float>(left) / desc.width;
  cut.m[2][1] = static_cast<float>(top) / desc.height;
  DrawWith(texture, world, cut, colour);
}

void Quads::DrawWith(GfxTexture* texture, const GfxMatrix& world, const GfxMatrix& cut, uint32_t colour) {
  t.device->SetTextureStageState(0, kTssConstant, colour);
  t.device->SetTransform(kTransformWorld, &world);
  t.device->SetTransform(kTransformTexture0, &cut);
  t.device->SetTexture(0, texture);
  EXPECT_EQ(t.device->DrawPrimitive(kPrimitiveTriangleFan, 0, 2), kGfxOk);
}

// x1 and y1 are outside the counted area.
int32_t Quads::CountOtherThan(uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  int32_t count = 0;
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) count += t.Pixel(x, y) != colour;
  }
  return count;
}

// Writes rows top up to, but not including, bottom. The texels cover the picture from row 0, while
// the locked bits begin at row top, hence the y - top on one side only.
void WriteTexelRows(GfxTexture* texture, const std::vector<uint32_t>& texels, uint32_t width, int32_t top,
                    int32_t bottom) {
  const GfxRect rows{0, top, static_cast<int32_t>(width), bottom};
  GfxLockedRect locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, &rows, 0), kGfxOk);
  for (int32_t y = top; y < bottom; ++y) {
    std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y - top) * locked.pitch,
                &texels[static_cast<size_t>(y) * width], width * 4);
  }
  texture->UnlockRect(0);
}

// Gives each position its own opaque colour while x is below 2048 and y below 4096: (3, 5) becomes
// 0xFF803005, so a wrong pixel tells which texel it came from.
uint32_t Named(uint32_t x, uint32_t y) {
  return 0xFF800000u | (x << 12) | y;
}

std::vector<uint32_t> Numbered(uint32_t width, uint32_t height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = Named(x, y);
  }
  return pixels;
}
