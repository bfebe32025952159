/*
 * Checks the PNG reader by itself, decoding into a MemoryTexture that counts its locks and can
 * tell whether anything was written outside its rows. Two parameterised suites run tables of
 * cases, one of valid images in many colour types and one of damaged files; single tests cover a
 * missing file, a failed lock, a lost end chunk, the header reader and a cut image. Each test
 * builds PNG bytes, writes them to a temporary folder and decodes them by path. The debugger lines
 * serve as a trace: the last one written shows how far a decode got before it stopped.
 */
#include "render/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "tests/support/image_fixtures.h"

namespace {

using TexturePtr = std::unique_ptr<MemoryTexture, ReleaseDeleter>;

// The name also becomes part of the test's name, so it must be unique in its table and use only
// letters, digits and underscores.
struct ColourCase {
  const char* name;
  PngImage image;
  std::vector<uint32_t> expected;  // 0xAARRGGBB, top row first
};

// Takes ints, so that numbers and character literals can be listed together; each is reduced to
// its low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

// Rows are given as the file stores them before filtering: samples below 8 bits packed from the
// high bit down, 16-bit samples high byte first. Palette, transparency and interlacing keep their
// defaults until the caller sets them.
PngImage Image(uint32_t width, uint32_t height, int colourType, int depth,
               std::vector<std::vector<uint8_t>> rows) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.colourType = colourType;
  image.bitDepth = depth;
  image.rows = std::move(rows);
  return image;
}

std::vector<ColourCase> ColourCases() {
  std::vector<ColourCase> cases;
  cases.push_back({"rgb8",
                   Image(3, 2, PNG_COLOR_TYPE_RGB, 8,
                         {Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90}),
                          Bytes({0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0x01, 0x02, 0x03})}),
                   {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203}});
  cases.push_back({"rgba8",
                   Image(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8,
                         {Bytes({0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x80}),
                          Bytes({0x70, 0x80, 0x90, 0xFF, 0xA0, 0xB0, 0xC0, 0x01})}),
                   {0x00102030, 0x80405060, 0xFF708090, 0x01A0B0C0}});
  // Only the high byte of each 16-bit sample survives: 1234, 5678, 9ABC, 8000 in hex give red 12,
  // green 56, blue 9A and alpha 80.
  cases.push_back({"rgba16",
                   Image(1, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16,
                         {Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x00}),
                          Bytes({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00})}),
                   {0x8012569A, 0x00FF0001}});
  // The filler is added by the later of the two png_set_filler calls in the reader, as the first
  // serves only 8-bit RGB.
  cases.push_back({"rgb16",
                   Image(2, 1, PNG_COLOR_TYPE_RGB, 16,
                         {Bytes({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFE, 0x00, 0x01, 0x00, 0x02, 0x00})}),
                   {0xFF12569A, 0xFFFE0102}});
  PngImage palette = Image(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {Bytes({0, 1, 1})});
  palette.palette = Bytes({0x01, 0x02, 0x03, 0xA0, 0xB0, 0xC0});
  cases.push_back({"palette8", palette, {0xFF010203, 0xFFA0B0C0, 0xFFA0B0C0}});
  // The case before holds its own copy, so adding transparency here affects only the next one.
  palette.transparency = Bytes({0x00, 0x80});
  cases.push_back({"palette8_trns", palette, {0x00010203, 0x80A0B0C0, 0x80A0B0C0}});
  // Five 2-bit indices: the first byte holds 0, 1, 2, 3 and the second holds 1 followed by six
  // unused bits.
  PngImage packed = Image(5, 1, PNG_COLOR_TYPE_PALETTE, 2, {Bytes({0b00011011, 0b01000000})});
  packed.palette = Bytes({0x10, 0x10, 0x10, 0x20, 0x20, 0x20, 0x30, 0x30, 0x30, 0x40, 0x40, 0x40});
  cases.push_back({"palette2", packed, {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040, 0xFF202020}});
  cases.push_back(
      {"grey8", Image(2, 1, PNG_COLOR_TYPE_GRAY, 8, {Bytes({0x40, 0xC0})}), {0xFF404040, 0xFFC0C0C0}});
  // The top three bits, 1, 0, 1, are the pixels; the other five are padding.
  cases.push_back({"grey1",
                   Image(3, 1, PNG_COLOR_TYPE_GRAY, 1, {Bytes({0b10100000})}),
                   {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}});
  // A 4-bit grey is spread over the full range by repeating its digit: 5 becomes 0x55 and F
  // becomes 0xFF.
  cases.push_back({"grey4", Image(2, 1, PNG_COLOR_TYPE_GRAY, 4, {Bytes({0x5F})}), {0xFF555555, 0xFFFFFFFF}});
  cases.push_back({"grey16", Image(1, 1, PNG_COLOR_TYPE_GRAY, 16, {Bytes({0xAB, 0xCD})}), {0xFFABABAB}});
  cases.push_back({"grey_alpha8",
                   Image(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {Bytes({0x40, 0x80, 0xC0, 0x00})}),
                   {0x80404040, 0x00C0C0C0}});
  // The transparent grey is stored as a 16-bit value, 0x0040, even for an 8-bit image. The pixel
  // that matches gets alpha 0 but keeps its colour.
  PngImage greyKey = Image(2, 1, PNG_COLOR_TYPE_GRAY, 8, {Bytes({0x40, 0xC0})});
  greyKey.transparency = Bytes({0x00, 0x40});
  cases.push_back({"grey8_trns", greyKey, {0x00404040, 0xFFC0C0C0}});
  // The reader asks for both a 0xFF filler and alpha from the key here; the alpha from the key
  // must win, or the first pixel would come out opaque.
  PngImage rgbKey = Image(2, 1, PNG_COLOR_TYPE_RGB, 8, {Bytes({0x10, 0x20, 0x30, 0x40, 0x50, 0x60})});
  rgbKey.transparency = Bytes({0x00, 0x10, 0x00, 0x20, 0x00, 0x30});
  cases.push_back({"rgb8_trns", rgbKey, {0x00102030, 0xFF405060}});
  PngImage interlaced =
      Image(3, 3, PNG_COLOR_TYPE_RGB, 8,
            {Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), Bytes({10, 11, 12, 13, 14, 15, 16, 17, 18}),
             Bytes({19, 20, 21, 22, 23, 24, 25, 26, 27})});
  // Takes the path where the texture is locked with its old content kept and several passes write
  // each row.
  interlaced.interlaced = true;
  cases.push_back({"rgb8_interlaced",
                   interlaced,
                   {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112, 0xFF131415,
                    0xFF161718, 0xFF191A1B}});
  return cases;
}

// Lets googletest print the name instead of the raw bytes of the case. It is found through the
// type's namespace, so it has to stay beside the struct.
void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << c.name;
}

class PngColourTypes : public testing::TestWithParam<ColourCase> {};

TEST_P(PngColourTypes, ArriveAsBlueGreenRedAlpha) {
  const ColourCase& c = GetParam();
  TempFolder folder;
  WriteFileBytes(folder.NativePath("image.png"), PngBytes(c.image));
  // The texture must have exactly the image's size, since the reader refuses any other.
  TexturePtr texture(MemoryTexture::Create(c.image.width, c.image.height));
  DebugCapture debug;
  ASSERT_TRUE(ReadPngPixels(folder.Path("image.png"), texture.get()));
  EXPECT_EQ(HexPixels(texture->Contents().pixels), HexPixels(c.expected));
  EXPECT_TRUE(texture->GuardsIntact());
  // One lock and one unlock: the pixels are released before png_read_end, and the session's
  // destructor must not release them again.
  EXPECT_EQ(texture->locks, 1);
  EXPECT_EQ(texture->unlocks, 1);
  EXPECT_EQ(debug.Text(), u"OK\nOK2\nOK3\nOK4\nOK4\n");
}

INSTANTIATE_TEST_SUITE_P(All, PngColourTypes, testing::ValuesIn(ColourCases()),
                         [](const testing::TestParamInfo<ColourCase>& param) { return param.param.name; });

// A PNG whose IHDR claims width x height, with a valid checksum, so that only the size is a lie.
std::vector<uint8_t> WithHeaderSize(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
  // PNG numbers are stored high byte first: 4097 is written as 00 00 10 01.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  put32(16, width);
  put32(20, height);
  // The checksum comes last because it covers the new size. It runs over the chunk's type and
  // data, 4 + 13 = 17 bytes from offset 12, and is stored right behind them at 29.
  put32(29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));
  return bytes;
}

std::vector<uint8_t> SmallRgb() {
  Picture picture{4, 4, std::vector<uint32_t>(16, 0xFF336699)};
  return PngBytes(picture, false);
}

// The texture's size is given apart from the file's, so a case can make the two differ.
struct BrokenCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t textureWidth, textureHeight;
  std::u16string debug;
};

std::vector<BrokenCase> BrokenCases() {
  const std::vector<uint8_t> good = SmallRgb();
  // Takes away the 12 bytes of the end chunk and 18 bytes before it, so the image data itself is
  // incomplete.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 30);
  // 8 bytes of signature and 25 of the IHDR chunk, with no image data after them.
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 33);
  std::vector<uint8_t> corrupt = good;
  // Lies beyond the 33 bytes of signature and header, so the damage is met only while rows are
  // read.
  corrupt[45] ^= 0xFF;
  // A file rejected by its signature writes nothing; "OK" comes before the header is read, so a
  // bad header stops after it. A size that differs from the texture's stops after "OK2", and
  // damaged pixel data after "OK3". In the last case the texture is as wide as the header claims,
  // so a size mismatch cannot be the reason for the refusal; only the limit on the image's side
  // can.
  return {
      {"not_a_png", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}), 4, 4, u""},
      {"empty", {}, 4, 4, u""},
      {"signature_only", std::vector<uint8_t>(good.begin(), good.begin() + 8), 4, 4, u"OK\n"},
      {"header_only", headerOnly, 4, 4, u"OK\n"},
      {"truncated_image", truncated, 4, 4, u"OK\nOK2\nOK3\n"},
      {"corrupt_image", corrupt, 4, 4, u"OK\nOK2\nOK3\n"},
      {"smaller_texture", good, 2, 4, u"OK\nOK2\n"},
      {"larger_texture", good, 4, 5, u"OK\nOK2\n"},
      {"absurd_size", WithHeaderSize(good, 0x40000000, 0x40000000), 4, 4, u"OK\n"},
      {"beyond_cap", WithHeaderSize(good, 4097, 4), 4097, 4, u"OK\n"},
  };
}

void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenPngs : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenPngs, EndCleanlyWithinTheTexture) {
  const BrokenCase& c = GetParam();
  TempFolder folder;
  WriteFileBytes(folder.NativePath("broken.png"), c.bytes);
  TexturePtr texture(MemoryTexture::Create(c.textureWidth, c.textureHeight));
  DebugCapture debug;
  EXPECT_FALSE(ReadPngPixels(folder.Path("broken.png"), texture.get()));
  EXPECT_TRUE(texture->GuardsIntact());
  // Holds as 0 and 0 for files refused before the lock, and as equal counts when libpng jumps out
  // while the texture is locked, since the session's destructor unlocks it.
  EXPECT_EQ(texture->locks, texture->unlocks);
  EXPECT_EQ(debug.Text(), c.debug);
}

INSTANTIATE_TEST_SUITE_P(All, BrokenPngs, testing::ValuesIn(BrokenCases()),
                         [](const testing::TestParamInfo<BrokenCase>& param) { return param.param.name; });

TEST(PngReader, MissingFileWritesNoFileAndLeavesTheTexture) {
  TempFolder folder;
  TexturePtr texture(MemoryTexture::Create(4, 4));
  DebugCapture debug;
  EXPECT_FALSE(ReadPngPixels(folder.Path("missing.png"), texture.get()));
  // One pair of lines, as only the pixel reader runs here.
  EXPECT_EQ(debug.Text(), u"LoadPng : No File\n\n");
  EXPECT_TRUE(texture->Untouched());
}

TEST(PngReader, LockFailureShowsFailAndReadsNothing) {
  TempFolder folder;
  WriteFileBytes(folder.NativePath("image.png"), SmallRgb());
  TexturePtr texture(MemoryTexture::Create(4, 4));
  texture->failLock = true;
  MessageBoxLog boxes;
  DebugCapture debug;
  EXPECT_FALSE(ReadPngPixels(folder.Path("image.png"), texture.get()));
  EXPECT_EQ(boxes.boxes, (std::vector<MessageBoxLog::Box>{{u"FAIL", u""}}));
  // "OK3" is missing because the lock is tested before any row pointer is set. The session's
  // destructor must skip clearing rows as well, as it has no locked memory to write to.
  EXPECT_EQ(debug.Text(), u"OK\nOK2\n");
  EXPECT_TRUE(texture->Untouched());
}

TEST(PngReader, MissingEndChunkKeepsThePixelsRead) {
  TempFolder folder;
  const std::vector<uint8_t> good = SmallRgb();
  // Drops just the end chunk, which is 12 bytes long: length, type and checksum with no data.
  WriteFileBytes(folder.NativePath("image.png"), std::vector<uint8_t>(good.begin(), good.end() - 12));
  TexturePtr texture(MemoryTexture::Create(4, 4));
  DebugCapture debug;
  EXPECT_FALSE(ReadPngPixels(folder.Path("image.png"), texture.get()));
  // The first "OK4" shows that all rows were read; png_read_end then fails, so the second is not
  // reached. The texture is already unlocked by that time, and its last pixel must keep its value.
  EXPECT_EQ(debug.Text(), u"OK\nOK2\nOK3\nOK4\n");
  EXPECT_EQ(texture->Pixel(3, 3), 0xFF336699u);
  EXPECT_EQ(texture->locks, 1);
  EXPECT_EQ(texture->unlocks, 1);
}

TEST(PngInfo, HeaderSizeOrDefaults) {
  TempFolder folder;
  WriteFileBytes(folder.NativePath("good.png"), PngBytes(Picture{5, 3, std::vector<uint32_t>(15, 0)}, true));
  WriteFileBytes(folder.NativePath("huge.png"), WithHeaderSize(SmallRgb(), 0x40000000, 0x40000000));
  WriteFileBytes(folder.NativePath("text.png"), Bytes({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'}));
  struct Case {
    const char* file;
    int32_t width, height;
  } cases[] = {{"good.png", 5, 3}, {"huge.png", 256, 256}, {"text.png", 256, 256}, {"missing.png", 256, 256}};
  for (const Case& c : cases) {
    // The values that must survive a failed read. The reader stores a size only after the whole
    // header is accepted, so a refused one cannot leave a width without its height.
    ImageInfo info{256, 256, 32, 1, kFormatA8R8G8B8};
    DebugCapture debug;
    ReadPngInfo(folder.Path(c.file), info);
    EXPECT_EQ(info.width, c.width) << c.file;
    EXPECT_EQ(info.height, c.height) << c.file;
    EXPECT_EQ(info.levels, 1);
    EXPECT_EQ(info.format, kFormatA8R8G8B8);
    EXPECT_EQ(debug.Text(), std::string(c.file) == "missing.png" ? u"LoadPng : No File\n\n" : u"") << c.file;
  }
}

// A plain image is read into a texture whose old texels need not be kept: the rows a broken file never
// reaches are cleared rather than left as they were.
TEST(PngReader, RowsAfterTheBreakAreCleared) {
  Picture noise{64, 64, {}};
  uint32_t state = 1;
  // Each pixel is the new state of the generator, which wraps at 32 bits; the same values come out
  // on every run.
  for (int32_t i = 0; i < 64 * 64; ++i) noise.pixels.push_back(state = state * 214013u + 2531011u);
  const std::vector<uint8_t> png = PngBytes(noise, true);
  TempFolder folder;
  // libpng reads 8 KiB at a time: the first piece holds about half the rows.
  WriteFileBytes(folder.NativePath("cut.png"),
                 std::vector<uint8_t>(png.begin(), png.begin() + png.size() * 3 / 4));
  TexturePtr texture(MemoryTexture::Create(64, 64));
  DebugCapture debug;
  EXPECT_FALSE(ReadPngPixels(folder.Path("cut.png"), texture.get()));
  const Picture read = texture->Contents();
  int32_t y = 0;
  // Finds the first row that is not complete; from there to the end, each texel must be zero.
  while (y < 64 && std::equal(read.pixels.begin() + y * 64, read.pixels.begin() + (y + 1) * 64,
                              noise.pixels.begin() + y * 64)) {
    ++y;
  }
  // The break has to fall well inside the image, or one of the two halves of this test would check
  // next to nothing.
  EXPECT_GT(y, 8);
  EXPECT_LT(y, 56);
  EXPECT_TRUE(
      std::all_of(read.pixels.begin() + y * 64, read.pixels.end(), [](uint32_t p) { return p == 0; }));
  EXPECT_TRUE(texture->GuardsIntact());
}

}  // namespace
