/*
 * Tests which type a path selects and which size, depth and format each kind of file reports. The
 * first test works on path text alone, with no files behind it. The others use a temporary folder:
 * ReadImageInfo is given generated pictures, copies with altered header bytes, and names that do
 * not exist there.
 */
#include "render/image_info.h"

#include <gtest/gtest.h>

#include "tests/support/image_fixtures.h"

namespace {

// In picture.png.bmp the .png stands first, yet .bmp wins because it is searched for first. Folder
// names count too, so folder.png/picture.tga is a PNG, while png without its dot matches nothing.
TEST(ImageFileType, FirstOfBmpPngTgaFoundAnywhereDecides) {
  struct Case {
    std::u16string_view path;
    ImageFileType type;
  } cases[] = {
      {u"Data/TOVA_MainMenu.png", ImageFileType::Png},
      {u"a.bmp", ImageFileType::Bmp},
      {u"a.tga", ImageFileType::Tga},
      {u"picture.bmp.png", ImageFileType::Bmp},
      {u"picture.png.bmp", ImageFileType::Bmp},
      {u"picture.tga.png", ImageFileType::Png},
      {u"folder.png/picture.tga", ImageFileType::Png},
      {u"a.PNG", ImageFileType::Unknown},
      {u"a.jpg", ImageFileType::Unknown},
      {u"png", ImageFileType::Unknown},
      {u"", ImageFileType::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageFileTypeOf(c.path), c.type) << std::string(c.path.begin(), c.path.end());
}

struct Expected {
  int32_t width, height, bitsPerPixel;
  GfxFormat format;
};

TEST(ReadImageInfo, SizeAndFormatFromEachKindOfFile) {
  TempFolder folder;
  const Picture picture{3, 2, std::vector<uint32_t>(6, 0xFF000000)};
  WriteFileBytes(folder.NativePath("rgb.png"), PngBytes(picture, false));
  WriteFileBytes(folder.NativePath("rgba.png"), PngBytes(picture, true));
  // BMP letters under a .png name: the path still selects the PNG reader, which finds no PNG
  // header, so the 256 x 256 default is expected.
  WriteFileBytes(folder.NativePath("not.png"), {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0});
  WriteFileBytes(folder.NativePath("t24.tga"), TgaBytes(picture, 24));
  WriteFileBytes(folder.NativePath("t32.tga"), TgaBytes(picture, 32));
  WriteFileBytes(folder.NativePath("up.bmp"), BmpBytes(picture));
  WriteFileBytes(folder.NativePath("down.bmp"), BmpBytes(picture, true));
  // The .bmp in the middle of the name selects the BMP reader, so the real 3 x 2 comes back and
  // not the PNG default.
  WriteFileBytes(folder.NativePath("bmp.bmp.png"), BmpBytes(picture));
  struct Case {
    const char* file;
    Expected expected;
  } cases[] = {
      {"rgb.png", {3, 2, 32, kFormatA8R8G8B8}},     {"rgba.png", {3, 2, 32, kFormatA8R8G8B8}},
      {"not.png", {256, 256, 32, kFormatA8R8G8B8}}, {"missing.png", {256, 256, 32, kFormatA8R8G8B8}},
      {"t24.tga", {3, 2, 24, kFormatX8R8G8B8}},     {"t32.tga", {3, 2, 32, kFormatA8R8G8B8}},
      {"up.bmp", {3, 2, 24, kFormatA8R8G8B8}},      {"down.bmp", {3, 2, 24, kFormatA8R8G8B8}},
      {"bmp.bmp.png", {3, 2, 24, kFormatA8R8G8B8}},
  };
  for (const Case& c : cases) {
    // In place because missing.png writes to the debugger output.
    DebugCapture debug;
    const std::optional<ImageInfo> info = ReadImageInfo(folder.Path(c.file));
    // Ends the test on an empty result, since the checks below read through the optional.
    ASSERT_TRUE(info.has_value()) << c.file;
    EXPECT_EQ(info->width, c.expected.width) << c.file;
    EXPECT_EQ(info->height, c.expected.height) << c.file;
    EXPECT_EQ(info->bitsPerPixel, c.expected.bitsPerPixel) << c.file;
    EXPECT_EQ(info->levels, 1) << c.file;
    EXPECT_EQ(info->format, c.expected.format) << c.file;
  }
}

TEST(ReadImageInfo, NothingWhenNoTextureShouldBeMade) {
  TempFolder folder;
  const Picture picture{3, 2, std::vector<uint32_t>(6, 0)};
  std::vector<uint8_t> tga16 = TgaBytes(picture, 24);
  // Byte 16 of a TGA header is the pixel depth; only 24 and 32 yield a format.
  tga16[16] = 16;
  std::vector<uint8_t> tgaWide = TgaBytes(picture, 24);
  // Bytes 12 and 14 start the TGA width and height. 5000 is beyond the cap of 4096.
  PutLittleEndian16(tgaWide, 12, 5000);
  std::vector<uint8_t> tgaEmpty = TgaBytes(picture, 24);
  PutLittleEndian16(tgaEmpty, 14, 0);
  std::vector<uint8_t> bmpHuge = BmpBytes(picture);
  PutLittleEndian32(bmpHuge, kBmpWidthOffset, 0x7FFFFFFF);
  std::vector<uint8_t> bmpNegative = BmpBytes(picture);
  PutLittleEndian32(bmpNegative, kBmpWidthOffset, static_cast<uint32_t>(-3));
  std::vector<uint8_t> bmpTall = BmpBytes(picture, true);
  // A negative height means rows stored top-down, so this is a picture of 5000 rows, refused for
  // its size and not for its sign.
  PutLittleEndian32(bmpTall, kBmpHeightOffset, static_cast<uint32_t>(-5000));
  std::vector<uint8_t> notBmp = BmpBytes(picture);
  notBmp[1] = 'X';
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"depth16.tga", tga16},          {"wide.tga", tgaWide},
      {"empty.tga", tgaEmpty},         {"short.tga", {0, 0, 2, 0, 0}},
      {"huge.bmp", bmpHuge},           {"negative.bmp", bmpNegative},
      {"tall.bmp", bmpTall},           {"not.bmp", notBmp},
      {"short.bmp", {'B', 'M', 0, 0}}, {"picture.jpg", BmpBytes(picture)},
  };
  // picture.jpg holds an unaltered BMP, so only its name can cause the refusal.
  for (const Case& c : cases) {
    WriteFileBytes(folder.NativePath(c.file), c.bytes);
    EXPECT_FALSE(ReadImageInfo(folder.Path(c.file)).has_value()) << c.file;
  }
  // Unlike a missing PNG, these get no default size.
  EXPECT_FALSE(ReadImageInfo(folder.Path("missing.tga")).has_value());
  EXPECT_FALSE(ReadImageInfo(folder.Path("missing.bmp")).has_value());
}

TEST(ReadImageInfo, MissingPngSaysNoFile) {
  TempFolder folder;
  DebugCapture debug;
  ReadImageInfo(folder.Path("missing.png"));
  EXPECT_EQ(debug.Text(), u"LoadPng : No File\n\n");
}

}  // namespace
