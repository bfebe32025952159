/*
 * Tests ReadBmpPixels with small generated files written to a temporary folder and a texture kept
 * in memory. One test compares the pixels of good files in both row orders; the other damages a
 * good file in one way per case, or changes the texture's size, and expects a refusal that leaves
 * the texture alone.
 */
#include "render/bmp_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/image_fixtures.h"

namespace {

using TexturePtr = std::unique_ptr<MemoryTexture, ReleaseDeleter>;

// Alpha 0 in the source: the reader must write 255 whatever the picture says.
Picture ThreeByTwo() {
  return {3, 2, {0x00102030, 0x00405060, 0x00708090, 0x00A0B0C0, 0x00D0E0F0, 0x00010203}};
}

// The expected result: colours as in the source, alpha forced to 255.
std::vector<uint32_t> Opaque(const Picture& picture) {
  std::vector<uint32_t> pixels = picture.pixels;
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000;
  return pixels;
}

// The reader takes over the opened handle and closes it, so nothing is left to close here.
bool ReadBmp(const TempFolder& folder, const std::vector<uint8_t>& bytes, MemoryTexture* texture) {
  WriteFileBytes(folder.NativePath("image.bmp"), bytes);
  return ReadBmpPixels(OpenImageFile(folder.Path("image.bmp")), texture);
}

TEST(BmpReader, RowsArriveTopFirstWithoutShearing) {
  // A row of 3 pixels takes 9 bytes and 3 of padding, so skipping the padding wrongly would shift
  // the second row; a row of 4 takes 12 bytes and has none.
  struct Case {
    const char* name;
    Picture picture;
    bool topDown;
  } cases[] = {
      {"3 wide, padded rows", ThreeByTwo(), false},
      {"3 wide, stored top-down", ThreeByTwo(), true},
      {"4 wide, no padding", {4, 1, {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10}}, false},
      {"1 by 1", {1, 1, {0x00ABCDEF}}, false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    TexturePtr texture(MemoryTexture::Create(c.picture.width, c.picture.height));
    ASSERT_TRUE(ReadBmp(folder, BmpBytes(c.picture, c.topDown), texture.get())) << c.name;
    EXPECT_EQ(HexPixels(texture->Contents().pixels), HexPixels(Opaque(c.picture))) << c.name;
    EXPECT_TRUE(texture->GuardsIntact()) << c.name;
    // LockedPixels gives its lock back on leaving scope, so one read ends in exactly one unlock.
    EXPECT_EQ(texture->unlocks, 1) << c.name;
  }
}

TEST(BmpReader, BrokenFilesLeaveTheTextureUntouched) {
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    Patch patch;
    // The default matches ThreeByTwo, so a size mismatch comes only from a case that asks for one.
    // The 4097-wide case brings a texture of equal width, which rules out that comparison as the
    // reason for the refusal.
    uint32_t textureWidth = 3, textureHeight = 2;
  } cases[] = {
      {"not BM", [](auto& b) { b[0] = 'X'; }},
      {"compressed", [](auto& b) { PutLittleEndian32(b, kBmpCompressionOffset, 1); }},
      {"32 bits", [](auto& b) { PutLittleEndian16(b, kBmpBitCountOffset, 32); }},
      {"8 bits", [](auto& b) { PutLittleEndian16(b, kBmpBitCountOffset, 8); }},
      {"width 0", [](auto& b) { PutLittleEndian32(b, kBmpWidthOffset, 0); }},
      {"negative width", [](auto& b) { PutLittleEndian32(b, kBmpWidthOffset, static_cast<uint32_t>(-3)); }},
      {"height 0", [](auto& b) { PutLittleEndian32(b, kBmpHeightOffset, 0); }},
      {"most negative height", [](auto& b) { PutLittleEndian32(b, kBmpHeightOffset, 0x80000000u); }},
      {"width beyond the cap", [](auto& b) { PutLittleEndian32(b, kBmpWidthOffset, 4097); }, 4097, 2},
      {"huge width", [](auto& b) { PutLittleEndian32(b, kBmpWidthOffset, 0x7FFFFFFF); }},
      {"one pixel byte short", [](auto& b) { b.pop_back(); }},
      {"header cut", [](auto& b) { b.resize(40); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"pixels past the end", [](auto& b) { PutLittleEndian32(b, kBmpPixelOffsetOffset, 0xFFFFFF00u); }},
      {"taller than the texture", [](auto& b) { PutLittleEndian32(b, kBmpHeightOffset, 3); }},
      {"texture narrower", [](auto&) {}, 2, 2},
      {"texture taller", [](auto&) {}, 3, 3},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::vector<uint8_t> bytes = BmpBytes(ThreeByTwo());
    c.patch(bytes);
    TexturePtr texture(MemoryTexture::Create(c.textureWidth, c.textureHeight));
    EXPECT_FALSE(ReadBmp(folder, bytes, texture.get())) << c.name;
    EXPECT_TRUE(texture->Untouched()) << c.name;
    // Stronger than unchanged pixels: these files must be refused before a lock is even tried.
    EXPECT_EQ(texture->locks, 0) << c.name;
  }
}

}  // namespace
