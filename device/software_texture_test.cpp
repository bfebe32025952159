// Texel storage of the software device's textures: a new texture reads as zero bytes, an upload holds
// its texels in common with its source, and a write to either never shows in the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "device/drawing_context.h"
#include "device/software_device.h"
#include "tests/support/test_device.h"

namespace {

constexpr uint32_t kWidth = 3;
constexpr uint32_t kHeight = 2;

std::vector<uint32_t> TexelsOf(GfxTexture* texture) {
  const uint32_t* texels = dynamic_cast<SoftwareTexture&>(*texture).Texels();
  return std::vector<uint32_t>(texels, texels + kWidth * kHeight);
}

// Writes value into every texel of area (null: all of it) through a lock with the given flags.
void Fill(GfxTexture* texture, const GfxRect* area, uint32_t flags, uint32_t value) {
  GfxLockedRect locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, area, flags), kGfxOk);
  const GfxRect whole{0, 0, kWidth, kHeight};
  const GfxRect rect = area != nullptr ? *area : whole;
  for (int32_t y = 0; y < rect.bottom - rect.top; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
    for (int32_t x = 0; x < rect.right - rect.left; ++x) row[x] = value;
  }
  texture->UnlockRect(0);
}

std::vector<uint32_t> All(uint32_t value) {
  return std::vector<uint32_t>(kWidth * kHeight, value);
}

TEST(SoftwareTexture, UploadsStayAsUploadedWhateverIsWrittenAfter) {
  TestDevice t;
  GfxTexture* staging = nullptr;
  GfxTexture* target = nullptr;
  GfxTexture* sheet = nullptr;
  ASSERT_EQ(t.device->CreateTexture(kWidth, kHeight, 1, 0, kFormatA8R8G8B8, kPoolSystemMem, &staging),
            kGfxOk);
  ASSERT_EQ(t.device->CreateTexture(kWidth, kHeight, 1, 0, kFormatA8R8G8B8, kPoolDefault, &target), kGfxOk);
  ASSERT_EQ(t.device->CreateTexture(kWidth, kHeight, 1, kUsageDynamic, kFormatA8R8G8B8, kPoolDefault, &sheet),
            kGfxOk);
  EXPECT_EQ(TexelsOf(target), All(0)) << "a new texture";
  EXPECT_EQ(TexelsOf(staging), All(0)) << "a new system-memory texture";
  ASSERT_EQ(t.device->UpdateTexture(staging, target), kGfxOk);
  EXPECT_EQ(TexelsOf(target), All(0)) << "uploaded from a texture nobody wrote";

  Fill(staging, nullptr, kLockDiscard, 0xAAAAAAAA);
  ASSERT_EQ(t.device->UpdateTexture(staging, target), kGfxOk);
  ASSERT_EQ(t.device->UpdateTexture(staging, sheet), kGfxOk);
  EXPECT_EQ(TexelsOf(target), All(0xAAAAAAAA));

  // A lock that keeps the texels sees them; its write reaches the staging texture alone.
  const GfxRect firstTexel{0, 0, 1, 1};
  GfxLockedRect locked{};
  ASSERT_EQ(staging->LockRect(0, &locked, &firstTexel, 0), kGfxOk);
  EXPECT_EQ(*static_cast<uint32_t*>(locked.bits), 0xAAAAAAAAu);
  *static_cast<uint32_t*>(locked.bits) = 0xBBBBBBBB;
  staging->UnlockRect(0);
  std::vector<uint32_t> expected = All(0xAAAAAAAA);
  expected[0] = 0xBBBBBBBB;
  EXPECT_EQ(TexelsOf(staging), expected);
  EXPECT_EQ(TexelsOf(target), All(0xAAAAAAAA));

  // Discarding only part of the texture keeps the rest of it.
  const GfxRect lowerRow{0, 1, kWidth, kHeight};
  Fill(staging, &lowerRow, kLockDiscard, 0xCCCCCCCC);
  EXPECT_EQ(TexelsOf(staging),
            (std::vector<uint32_t>{0xBBBBBBBB, 0xAAAAAAAA, 0xAAAAAAAA, 0xCCCCCCCC, 0xCCCCCCCC, 0xCCCCCCCC}));
  Fill(staging, nullptr, kLockDiscard, 0xDDDDDDDD);
  EXPECT_EQ(TexelsOf(target), All(0xAAAAAAAA));

  // A drawing context on an uploaded texture writes that texture alone.
  GfxSurface* surface = nullptr;
  DrawingContext* context = nullptr;
  ASSERT_EQ(t.device->UpdateTexture(staging, sheet), kGfxOk);
  ASSERT_EQ(sheet->GetSurfaceLevel(0, &surface), kGfxOk);
  ASSERT_EQ(surface->GetDC(&context), kGfxOk);
  std::memset(context->target.bits, 0xEE, 4);
  surface->ReleaseDC(context);
  surface->Release();
  expected = All(0xDDDDDDDD);
  expected[0] = 0xEEEEEEEE;
  EXPECT_EQ(TexelsOf(sheet), expected);
  EXPECT_EQ(TexelsOf(staging), All(0xDDDDDDDD));

  // The upload outlives its source.
  ASSERT_EQ(t.device->UpdateTexture(staging, target), kGfxOk);
  staging->Release();
  EXPECT_EQ(TexelsOf(target), All(0xDDDDDDDD));
  target->Release();
  sheet->Release();
  EXPECT_TRUE(t.device->LiveObjects().empty());
}

// Whatever their size and pool, and however they are first written, texels read as zero bytes until
// something writes them.
TEST(SoftwareTexture, UnwrittenTexelsReadAsZero) {
  TestDevice t;
  for (GfxPool pool : {kPoolSystemMem, kPoolDefault}) {
    for (uint32_t side : {4u, 1024u}) {
      GfxTexture* texture = nullptr;
      ASSERT_EQ(t.device->CreateTexture(side, side, 1, kUsageDynamic, kFormatA8R8G8B8, pool, &texture),
                kGfxOk);
      const GfxRect firstRow{0, 0, static_cast<int32_t>(side), 1};
      GfxLockedRect locked{};
      // Discarding part of a texture keeps the rest as it was: here, zero bytes.
      ASSERT_EQ(texture->LockRect(0, &locked, &firstRow, kLockDiscard), kGfxOk);
      std::memset(locked.bits, 0xFF, side * 4);
      texture->UnlockRect(0);
      const uint32_t* texels = dynamic_cast<SoftwareTexture&>(*texture).Texels();
      const std::vector<uint32_t> all(texels, texels + size_t{side} * side);
      EXPECT_EQ(std::count(all.begin(), all.end(), 0u), static_cast<ptrdiff_t>(side * (side - 1)))
          << side << " pool " << pool;
      EXPECT_EQ(std::count(all.begin(), all.begin() + side, 0xFFFFFFFFu), static_cast<ptrdiff_t>(side));
      texture->Release();
    }
  }
}

}  // namespace
