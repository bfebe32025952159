// Draws from a texture while its lock or its surface's drawing context is open, and after a context
// whose user emptied its record of what it drew: every configuration of the device gives the general
// path's pixels and depth, which read the texels as they are now.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device/drawing_context.h"
#include "device/software_device.h"
#include "tests/support/quads.h"
#include "text/text_raster.h"

namespace {

struct Configuration {
  std::string name;
  RasterOptions options;
};

const Configuration kConfigurations[] = {
    {"the general path", {false, RowWidth::kEight, false, false}},
    {"the shortcut alone", {true, RowWidth::kEight, false, false}},
    {"with deferred depth", {true, RowWidth::kEight, true, false}},
    {"with retention", {true, RowWidth::kEight, true, true}},
    {"rows of four", {true, RowWidth::kFour, true, true}},
};

// A texture's surface with its drawing context open.
struct OpenContext {
  explicit OpenContext(GfxTexture* texture) {
    EXPECT_EQ(texture->GetSurfaceLevel(0, &surface), kGfxOk);
    EXPECT_EQ(surface->GetDC(&context), kGfxOk);
  }
  ~OpenContext() {
    if (context != nullptr) surface->ReleaseDC(context);
    surface->Release();
  }
  void Release() {
    EXPECT_EQ(surface->ReleaseDC(context), kGfxOk);
    context = nullptr;
  }
  GfxSurface* surface = nullptr;
  DrawingContext* context = nullptr;
};

// Writes value into every texel of a locked area.
void WriteLocked(const GfxLockedRect& locked, int32_t width, int32_t height, uint32_t value) {
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
    for (int32_t x = 0; x < width; ++x) row[x] = value;
  }
}

struct Case {
  std::string name;
  // Draws the case on q (a scene begun, sprite blending on); the second draw lands at (200, 100).
  std::function<void(Quads& q)> draw;
  uint32_t expected;  // the pixel at (200, 100)
};

const Case kCases[] = {
    // Narrow parts are drawn from packed copies of their texels.
    {"a part drawn again with its context open after a fill",
     [](Quads& q) {
       q.textures.push_back(
           q.t.MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFF0000), kFormatX8R8G8B8));
       GfxTexture* red = q.textures.back();
       q.Draw(red, 0, 0, 16, 16, 100, 100);
       OpenContext open(red);
       FillSolidRect(open.context, 0, 0, 64, 64, 0x00FF0000);  // blue, as 0x00BBGGRR
       q.Draw(red, 0, 0, 16, 16, 200, 100);
     },
     0xFF0000FF},
    // Wide rows of a texture with alpha are drawn by their runs of transparent and opaque texels.
    {"a wide transparent texture drawn again with its context open after a copy",
     [](Quads& q) {
       GfxTexture* clear = q.Texture(128, 8, std::vector<uint32_t>(128 * 8, 0));
       q.Draw(clear, 0, 0, 128, 8, 100, 100);
       uint8_t* bits = nullptr;
       BitmapObject* bitmap = CreateDIBSection(128, 8, false, &bits);
       ASSERT_NE(bitmap, nullptr);
       // NOLINTNEXTLINE(bugprone-not-null-terminated-result): four bytes of a pixel, not a string
       for (size_t i = 0; i < 128 * 8; ++i) std::memcpy(bits + 4 * i, "\x00\xFF\x00\xFF", 4);  // opaque green
       DrawingContext* memory = CreateCompatibleDC(nullptr);
       SelectBitmap(memory, bitmap);
       {
         OpenContext open(clear);
         BitBlt(open.context, 0, 0, 128, 8, memory, 0, 0, kSrcCopy);
         q.Draw(clear, 0, 0, 128, 8, 200, 100);
       }
       SelectBitmap(memory, nullptr);
       DeleteDC(memory);
       DeleteBitmap(bitmap);
     },
     0xFF00FF00},
    {"a locked texture drawn, written and drawn again before the unlock",
     [](Quads& q) {
       GfxTexture* dynamic = q.Dynamic(16, 16);
       ASSERT_NE(dynamic, nullptr);
       GfxLockedRect locked{};
       ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, 0), kGfxOk);
       WriteLocked(locked, 16, 16, 0xFFFFFF00);  // yellow
       q.Draw(dynamic, 0, 0, 16, 16, 100, 100);
       WriteLocked(locked, 16, 16, 0xFF00FFFF);  // cyan
       q.Draw(dynamic, 0, 0, 16, 16, 200, 100);
       dynamic->UnlockRect(0);
     },
     0xFF00FFFF},
    {"a part drawn again after a context whose record of what it drew was emptied",
     [](Quads& q) {
       q.textures.push_back(
           q.t.MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFF0000), kFormatX8R8G8B8));
       GfxTexture* red = q.textures.back();
       q.Draw(red, 0, 0, 16, 16, 100, 100);
       OpenContext open(red);
       FillSolidRect(open.context, 0, 0, 64, 64, 0x00FF0000);
       open.context->drawn = PixelArea{};
       open.Release();
       q.Draw(red, 0, 0, 16, 16, 200, 100);
     },
     0xFF0000FF},
};

TEST(BusyTexture, DrawsGiveTheGeneralPathsPixelsOnEveryConfiguration) {
  for (const Case& c : kCases) {
    std::vector<uint32_t> generalColour;
    std::vector<uint16_t> generalDepth;
    for (const Configuration& configuration : kConfigurations) {
      Quads q;
      auto* device = static_cast<SoftwareDevice*>(q.t.device);
      device->raster = configuration.options;
      q.t.ClearFrame(0xFF000000);
      q.UseSpriteBlending();
      c.draw(q);
      const std::vector<uint32_t> colour = q.t.device->BackBuffer();
      const std::vector<uint16_t> depth = device->DepthValues();
      EXPECT_EQ(colour[100 * 800 + 200], c.expected) << c.name << ", " << configuration.name;
      if (generalColour.empty()) {
        generalColour = colour;
        generalDepth = depth;
        continue;
      }
      EXPECT_TRUE(colour == generalColour) << c.name << ", " << configuration.name;
      EXPECT_TRUE(depth == generalDepth) << c.name << ", " << configuration.name;
    }
  }
}

}  // namespace
