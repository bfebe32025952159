/*
 * Builds small TGA files in a temporary folder, some with bytes altered, and runs ReadTgaPixels on
 * them. The target is an in-memory texture that records locks and unlocks, so the tests can check
 * the pixels delivered and also that a refused file never got as far as locking.
 */
#include "render/tga_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/support/image_fixtures.h"

namespace {

using TexturePtr = std::unique_ptr<MemoryTexture, ReleaseDeleter>;

// The colours and rows all differ, so a swapped channel or flipped row shows up, and the alphas
// include 0, 1, 0x7F, 0x80 and 0xFF.
Picture ThreeByTwo() {
  return {3, 2, {0x00102030, 0x80405060, 0xFF708090, 0x01A0B0C0, 0x7FD0E0F0, 0x00010203}};
}

bool ReadTga(const TempFolder& folder, const std::vector<uint8_t>& bytes, MemoryTexture* texture) {
  WriteFileBytes(folder.NativePath("image.tga"), bytes);
  return ReadTgaPixels(folder.Path("image.tga"), texture);
}

TEST(TgaReader, DepthDecidesTheAlpha) {
  const Picture picture = ThreeByTwo();
  std::vector<uint32_t> opaque = picture.pixels;
  // A 24-bit file carries no alpha and the reader fills in 255, so 0x00102030 is expected back as
  // 0xFF102030.
  for (uint32_t& pixel : opaque) pixel |= 0xFF000000;
  struct Case {
    int32_t depth;
    std::vector<uint32_t> expected;
  } cases[] = {{24, opaque}, {32, picture.pixels}};
  for (const Case& c : cases) {
    TempFolder folder;
    TexturePtr texture(MemoryTexture::Create(3, 2));
    ASSERT_TRUE(ReadTga(folder, TgaBytes(picture, c.depth), texture.get())) << c.depth;
    EXPECT_EQ(HexPixels(texture->Contents().pixels), HexPixels(c.expected)) << c.depth;
    EXPECT_TRUE(texture->GuardsIntact()) << c.depth;
    EXPECT_EQ(texture->unlocks, 1) << c.depth;
  }
}

// Each case starts from a valid 32-bit file and changes one thing, either in the bytes or in the
// texture's size. Offsets 0, 1 and 2 are the ID length, colour map type and image type; 12, 14 and
// 16 are width, height and depth. The case beyond the cap gets a texture 65535 wide, so that a
// size mismatch cannot be what refuses it.
TEST(TgaReader, BrokenFilesLeaveTheTextureUntouched) {
  using Patch = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* name;
    Patch patch;
    uint32_t textureWidth = 3, textureHeight = 2;
  } cases[] = {
      {"run-length image type", [](auto& b) { b[2] = 10; }},
      {"with an image ID", [](auto& b) { b[0] = 4; }},
      {"with a colour map", [](auto& b) { b[1] = 1; }},
      {"16 bits", [](auto& b) { b[16] = 16; }},
      {"width 0", [](auto& b) { PutLittleEndian16(b, 12, 0); }},
      {"height 0", [](auto& b) { PutLittleEndian16(b, 14, 0); }},
      {"width beyond the cap", [](auto& b) { PutLittleEndian16(b, 12, 65535); }, 65535, 2},
      {"one pixel byte short", [](auto& b) { b.pop_back(); }},
      {"header cut", [](auto& b) { b.resize(15); }},
      {"empty", [](auto& b) { b.clear(); }},
      {"texture narrower", [](auto&) {}, 2, 2},
      {"texture taller", [](auto&) {}, 3, 3},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::vector<uint8_t> bytes = TgaBytes(ThreeByTwo(), 32);
    c.patch(bytes);
    TexturePtr texture(MemoryTexture::Create(c.textureWidth, c.textureHeight));
    EXPECT_FALSE(ReadTga(folder, bytes, texture.get())) << c.name;
    EXPECT_TRUE(texture->Untouched()) << c.name;
    // The refusal has to come before the lock, since kLockDiscard gives up the old contents.
    EXPECT_EQ(texture->locks, 0) << c.name;
  }
}

TEST(TgaReader, DescriptorOriginIsNotConsulted) {
  TempFolder folder;
  std::vector<uint8_t> bytes = TgaBytes(ThreeByTwo(), 32);
  bytes[17] = 0x20;  // "top-left origin"
  TexturePtr texture(MemoryTexture::Create(3, 2));
  ASSERT_TRUE(ReadTga(folder, bytes, texture.get()));
  // This is the picture's top-left pixel, as without the flag. Had the origin bit been honoured,
  // the file's first row would land on top and give 0x01A0B0C0 here.
  EXPECT_EQ(texture->Pixel(0, 0), 0x00102030u);
}

}  // namespace
