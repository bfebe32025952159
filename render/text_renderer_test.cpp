/*
 * Checks glyph caching, layout and drawing by looking at what they leave in the sheet memory, on
 * disk and on the screen. The fixture's own Create passes no device, and DrawText with a null
 * batch then serves just to fill the sheet. Where pixels matter, a TestDevice is added and the
 * expected frame is built from the sheet's bytes and the positions LayOutText gives, so that
 * layout and drawing are held against each other. A renderer writes its sheet when destroyed, so
 * it has to go while its folder, its device and any parts it hands on to still exist.
 */
#include "render/text_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/system_services.h"
#include "render/bmp_writer.h"
#include "render/sprite_batch.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_device.h"

namespace {

// Negative, so it sets the character height and gives cells of 24 by 24. Literals throughout the
// tests follow from it: 726 is 750 - 24, and a sheet row holds 1024 / 24 = 42 cells. Changing it
// means changing them.
constexpr int32_t kGameFontHeight = -24;

// Each test runs in a folder of its own, since a renderer writes "text.bmp" where it is destroyed.
class TextRendererTest : public testing::Test {
 protected:
  // Members are destroyed in reverse order, so folder_ would go before the renderer. Resetting
  // here makes the destructor write text.bmp while the test's folder is still there.
  void TearDown() override { renderer.reset(); }
  void Create(int32_t height = kGameFontHeight) { TextRenderer::Create(nullptr, height, renderer); }
  std::vector<PlacedGlyph> LayOut(std::u16string_view text, TextLayout layout,
                                  uint32_t flags = kTextFlagsLeft) {
    // Goes through the same caching as DrawText, so a layout also adds its new characters to the
    // sheet.
    return LayOutText(text, *renderer, &layout, flags);
  }
  // Gives the advance taken from the glyph's ink only once the character is cached; before that it
  // is the font's own width. Tests therefore draw or lay out a text before they ask for its
  // advances.
  int32_t Advance(char16_t ch) { return LookUpGlyph(*renderer, ch).advance; }

  std::unique_ptr<TextRenderer> renderer;
  DebugCapture debug;

 private:
  WorkingFolder folder_;
};

// n distinct kanji, none of them cached by any other text of a test.
std::u16string Kanji(size_t n, char16_t first = u'\u4E00') {
  // The run is consecutive, so two runs share no character only if the second starts past the
  // first: 40 from U+4E00 end at U+4E27, and the next run may start at U+4E28.
  std::u16string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(first + i));
  return text;
}

TEST_F(TextRendererTest, GameFontGivesA24By24CellOnABlackSheet) {
  Create();
  EXPECT_EQ(debug.Text(), u"");
  EXPECT_EQ(renderer->metrics.tmHeight, 24);
  EXPECT_EQ(renderer->metrics.tmMaxCharWidth, 24);
  EXPECT_EQ(renderer->sheetWidth, 1024);
  EXPECT_EQ(renderer->sheetHeight, 1024);
  ASSERT_NE(renderer->sheetBits, nullptr);
  // ASSERT rather than EXPECT ends the test at the first stray byte instead of reporting up to
  // four million of them.
  for (size_t i = 0; i < 1024 * 1024 * 4; ++i) ASSERT_EQ(renderer->sheetBits[i], 0) << "byte " << i;
  EXPECT_EQ(renderer->fontRequest.faceName, u"MS Gothic");
  EXPECT_EQ(renderer->fontRequest.quality, 5);
  EXPECT_EQ(renderer->fontRequest.outputPrecision, 7);
}

TEST_F(TextRendererTest, CachesEachCharacterOnceWithOneDebugLine) {
  Create();
  EXPECT_EQ(DrawText(u"", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0xFF000000), 1);
  EXPECT_TRUE(renderer->glyphChars.empty());
  EXPECT_EQ(debug.Text(), u"");

  DrawText(u"あいあ", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0xFF000000);
  DrawText(u"いあ", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0xFF000000);
  // One line for each new character, in order of first appearance. The second あ of the first text
  // and the whole second text add nothing.
  EXPECT_EQ(debug.Text(), u"あ\nい\n");
  EXPECT_EQ(renderer->glyphChars, (std::vector<char16_t>{u'あ', u'い'}));
  EXPECT_EQ(renderer->glyphX, (std::vector<int32_t>{0, 24}));
  EXPECT_EQ(renderer->glyphY, (std::vector<int32_t>{0, 0}));

  // The length is given because a view made from the literal alone would already end before the
  // U+0000, and the renderer's own stop would not be tested.
  DrawText(std::u16string_view(u"x\0y", 3), nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  EXPECT_EQ(renderer->glyphChars.back(), u'x') << "the text ends at its first U+0000";
  EXPECT_EQ(renderer->glyphChars.size(), 3u);
}

TEST_F(TextRendererTest, CachedCellsHoldWhiteCoverageAsAlpha) {
  Create();
  DrawText(u"漢", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  int32_t opaque = 0, partial = 0;
  for (int32_t row = 0; row < 24; ++row) {
    // A sheet row is 1024 pixels of 4 bytes, 4096 bytes, so picture row 0 starts at byte 1023 *
    // 4096 and the following picture rows lie at lower addresses.
    const uint8_t* p = renderer->sheetBits + (1023 - row) * 4096;  // picture row `row`, bottom-up memory
    for (int32_t x = 0; x < 24; ++x, p += 4) {
      if (p[3] == 0) {
        EXPECT_EQ(p[0] + p[1] + p[2], 0);
        continue;
      }
      // Partly covered pixels keep full white in their colour bytes and carry the coverage in
      // alpha alone. Colour scaled by coverage as well would be dimmed twice when blended.
      EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255);
      (p[3] == 255 ? opaque : partial)++;
    }
  }
  // Both kinds must occur: solid strokes, and edges with intermediate coverage. A glyph drawn in
  // plain black and white would leave partial at 0.
  EXPECT_GT(opaque, 20);
  EXPECT_GT(partial, 0);
}

TEST_F(TextRendererTest, AdvancesAreInkedWidthPlusOne) {
  Create();
  // Caches all five characters first, so that the advances below come from their cells.
  DrawText(u" \u3000\nAあ", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  // The plain space has no ink either, but is given half a cell plus one, 13 pixels, where other
  // blank characters get 1.
  EXPECT_EQ(Advance(u' '), 24 / 2 + 1);
  EXPECT_EQ(Advance(u'\u3000'), 1) << "no ink: one pixel";
  EXPECT_EQ(Advance(u'\n'), 1);
  // With the added pixel, a half-width letter stays within its 12 pixel half cell and the kana
  // within the full 24, so neither advance can pass the width the font has for it.
  EXPECT_GT(Advance(u'A'), 6);
  EXPECT_LE(Advance(u'A'), 12);
  EXPECT_GT(Advance(u'あ'), 12);
  EXPECT_LE(Advance(u'あ'), 24);
}

TEST_F(TextRendererTest, LineFeedReturnsToTheLeftEdgeOneLineLower) {
  Create();
  // The line feed gets an entry of its own, at index 2, so x and y are entries 3 and 4. Their line
  // is one cell height down: 40 + 24 = 64.
  const auto placed = LayOut(u"ab\nxy", {30, 40, 0, 0});
  ASSERT_EQ(placed.size(), 5u);
  EXPECT_FLOAT_EQ(placed[0].x, 30);
  EXPECT_FLOAT_EQ(placed[1].x, 30 + Advance(u'a'));
  EXPECT_FLOAT_EQ(placed[1].y, 40);
  EXPECT_TRUE(placed[2].glyph.lineFeed);
  EXPECT_FLOAT_EQ(placed[3].x, 30);
  EXPECT_FLOAT_EQ(placed[3].y, 64);
  EXPECT_FLOAT_EQ(placed[4].x, 30 + Advance(u'x'));
  EXPECT_FLOAT_EQ(placed[4].y, 64);
  const GfxRect cell = placed[2].glyph.source;  // drawn like any glyph, so it must stay clear
  for (int32_t row = cell.top; row < cell.bottom; ++row) {
    for (int32_t x = cell.left; x < cell.right; ++x) {
      // The + 3 picks the alpha byte of the pixel, the one that decides whether anything shows.
      ASSERT_EQ(renderer->sheetBits[(1023 - row) * 4096 + x * 4 + 3], 0) << "ink in the line feed's cell";
    }
  }
}

TEST_F(TextRendererTest, WrapsPastTheLimitButKeepsAFullStopOnTheLine) {
  Create();
  DrawText(u"あ。", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  const int32_t a = Advance(u'あ');
  // A pen exactly at 726 still fits, since 726 + 24 = 750. If the advance were 22, 726 / 22 + 1 =
  // 34: index 33 starts at 726 and stays, index 34 would start at 748 and wraps.
  const size_t beyond = 726 / a + 1;  // the first index whose pen x passes 750 - 24
  // Fills indexes 0 to beyond - 1, so whatever is appended lands on the first index past the
  // limit.
  const std::u16string line(beyond, u'あ');

  const auto plain = LayOut(line + u"あ", {0, 10, 750, 0});
  EXPECT_FLOAT_EQ(plain[beyond - 1].y, 10);
  EXPECT_FLOAT_EQ(plain[beyond].x, 0);
  EXPECT_FLOAT_EQ(plain[beyond].y, 34);

  // The full stop is let through past the limit, but it does not reset anything: the あ after it
  // wraps as it would have done without the stop.
  const auto stop = LayOut(line + u"。あ", {0, 10, 750, 0});
  EXPECT_FLOAT_EQ(stop[beyond].x, static_cast<float>(beyond * a)) << "the 。 stays after the last あ";
  EXPECT_GT(stop[beyond].x, 726);
  EXPECT_FLOAT_EQ(stop[beyond].y, 10);
  EXPECT_FLOAT_EQ(stop[beyond + 1].x, 0);
  EXPECT_FLOAT_EQ(stop[beyond + 1].y, 34);

  const auto unlimited = LayOut(line + u"あ", {0, 10, 0, 0});
  EXPECT_FLOAT_EQ(unlimited[beyond].y, 10) << "a limit of 0 never wraps";
}

TEST_F(TextRendererTest, RightAlignedTextEndsAtX) {
  Create();
  const auto placed = LayOut(u"12G", {800, 5, 0, 0}, kTextFlagsRight);
  ASSERT_EQ(placed.size(), 3u);
  // The whole line's advances are subtracted from x to find the start, so the pen after the last
  // glyph comes out at exactly 800.
  const int32_t sum = Advance(u'1') + Advance(u'2') + Advance(u'G');
  EXPECT_FLOAT_EQ(placed[0].x, 800 - sum);
  EXPECT_FLOAT_EQ(placed[2].x + placed[2].glyph.advance, 800);
  EXPECT_FLOAT_EQ(placed[2].y, 5);
}

TEST_F(TextRendererTest, SheetRowsBreakBeforeTheRightEdge) {
  struct Case {
    int32_t fontHeight;
    int32_t lastColumn;
  };
  // A cell that would touch the right edge is not used either. At 24 pixels column 41 ends at 1008
  // and column 42 would end at 1032. At 32 pixels column 31 would end at exactly 1024, so the row
  // stops at column 30 and holds 31 cells, not 32.
  for (const Case c : {Case{-24, 41}, Case{-32, 30}}) {
    Create(c.fontHeight);
    const int32_t cell = renderer->metrics.tmMaxCharWidth;
    ASSERT_EQ(cell, -c.fontHeight);
    // Columns 0 to lastColumn take lastColumn + 1 characters; the one more shows where the next
    // row starts.
    DrawText(Kanji(c.lastColumn + 2), nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
    EXPECT_EQ(renderer->glyphX[c.lastColumn], c.lastColumn * cell);
    EXPECT_EQ(renderer->glyphY[c.lastColumn], 0);
    EXPECT_EQ(renderer->glyphX[c.lastColumn + 1], 0);
    EXPECT_EQ(renderer->glyphY[c.lastColumn + 1], renderer->metrics.tmHeight);
  }
}

TEST_F(TextRendererTest, FullSheetLeavesNewCharactersUncachedButSpaced) {
  Create();
  // 42 rows of 42 cells are 1764 characters and use up the sheet: the last cell starts at 984 and
  // ends at 1008, leaving 16 pixels, too few for another row or column.
  DrawText(Kanji(42 * 42), nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  ASSERT_EQ(renderer->glyphChars.size(), 42u * 42u);
  EXPECT_EQ(renderer->glyphY.back(), 41 * 24);
  EXPECT_EQ(renderer->glyphX.back(), 41 * 24);
  // Drops the lines the 1764 cached characters wrote, so that only the message about the full
  // sheet is compared.
  debug.Clear();

  const std::u16string overflow = u"Aか\nき";
  // Laid out here and drawn on the next line, so two calls meet the full sheet and the message
  // must still come once.
  const auto placed = LayOut(overflow, {100, 0, 0, 0});
  DrawText(overflow, nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  EXPECT_EQ(renderer->glyphChars.size(), 42u * 42u) << "nothing more is cached";
  EXPECT_EQ(debug.Text(), u"Glyph sheet full\n") << "said once";
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_FALSE(placed[0].glyph.cached);
  EXPECT_FLOAT_EQ(placed[1].x, 100 + 12) << "an uncached A takes its width in the font";
  // Without a cell the pen moves by the font's widths, 12 for A and 24 for か, which puts the line
  // feed at 136.
  EXPECT_FLOAT_EQ(placed[2].x, 100 + 12 + 24);
  EXPECT_FLOAT_EQ(placed[3].x, 100) << "a line feed still works";
  EXPECT_FLOAT_EQ(placed[3].y, 24);
  EXPECT_TRUE(LookUpGlyph(*renderer, u'\u4E00').cached);
}

TEST_F(TextRendererTest, CellLargerThanTheSheetCachesNothing) {
  // One cell is taller than the whole sheet, so even an empty sheet counts as full and the first
  // character already fails to find room.
  Create(-1100);
  ASSERT_GT(renderer->metrics.tmHeight, 1024);
  DrawText(u"あa", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  EXPECT_TRUE(renderer->glyphChars.empty());
  EXPECT_EQ(debug.Text(), u"Glyph sheet full\n");
}

TEST_F(TextRendererTest, MissingFontIsReportedAndTextStillSafe) {
  // No font can be made at this height, so what follows runs on a renderer without one.
  Create(-100000);
  EXPECT_EQ(debug.Text(), u"CreateFont Failed\n");
  // Right alignment needs the advances before anything is placed, so this also covers measuring
  // without a font.
  EXPECT_EQ(DrawText(u"あい", nullptr, renderer.get(), nullptr, kTextFlagsRight, 0), 1);
  EXPECT_EQ(renderer->glyphChars.size(), 2u);
}

TEST_F(TextRendererTest, DestructionWritesTheSheetToTextBmp) {
  // 6 MiB against the 4 MiB and 54 bytes of a sheet: if the old file were overwritten in place,
  // its tail would remain and the size check below would fail.
  std::ofstream("text.bmp", std::ios::binary) << std::string(6 << 20, 'x');  // an older, longer file
  Create();
  DrawText(u"漢字", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  // A copy, since destroying the renderer gives up the memory it is compared with.
  const std::vector<uint8_t> sheet(renderer->sheetBits, renderer->sheetBits + 1024 * 1024 * 4);
  renderer.reset();

  ASSERT_TRUE(std::ifstream("text.bmp", std::ios::binary));
  const std::vector<uint8_t> bytes = FileContents("text.bmp");
  ASSERT_EQ(bytes.size(), 54u + sheet.size());
  // Numbers are little-endian, so 0, 4, 0, 0 is 1024, for the width and then the height. The
  // positive height says that rows run from the bottom up, as the sheet holds them. The file size
  // and image size fields are expected to be 0.
  const uint8_t header[54] = {
      'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                     // file header
      40,  0,   0, 0, 0, 4, 0, 0, 0, 4, 0,  0, 1, 0, 32, 0, 0, 0, 0, 0,  // info header
      0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(header, header + 54, bytes.begin()));
  EXPECT_TRUE(std::equal(sheet.begin(), sheet.end(), bytes.begin() + 54)) << "rows as held, bottom row first";

  TextRenderer::Create(nullptr, kGameFontHeight, renderer);
  TextRenderer::Create(nullptr, kGameFontHeight, renderer);  // replacing a renderer destroys it first
  // Opened at its end, so that tellg gives the size.
  std::ifstream again("text.bmp", std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<size_t>(again.tellg()), 54u + sheet.size());
}

// A renderer made from the parts the last one left takes its font and sheet memory, starts from a
// clean sheet and so caches exactly what a renderer of its own would; the file is still written.
TEST_F(TextRendererTest, HandedOnFontAndSheetGiveWhatNewOnesGive) {
  const std::u16string text = u"漢字かなA";
  Create();
  CacheGlyphs(*renderer, text);
  // Copied now, because the next Create destroys this renderer together with its sheet.
  const std::vector<uint8_t> fresh(renderer->sheetBits, renderer->sheetBits + 1024 * 1024 * 4);
  const std::vector<int32_t> freshAdvances = renderer->glyphAdvances;

  TextRendererParts parts;
  // parts is still empty, so this renderer makes its own font and sheet. What it gets from the
  // call is the place to leave them when it is destroyed.
  TextRenderer::Create(nullptr, kGameFontHeight, renderer, &parts);
  CacheGlyphs(*renderer, u"木森");  // left on the sheet for the next renderer to clear
  const FontObject* font = renderer->font;
  const uint8_t* bits = renderer->sheetBits;
  const std::vector<uint8_t> left(bits, bits + 1024 * 1024 * 4);
  // Create destroys the old renderer first, which fills parts, and only then sets up the new one,
  // which empties parts again. The pointers below are equal because both steps happen inside this
  // one call.
  TextRenderer::Create(nullptr, kGameFontHeight, renderer, &parts);
  EXPECT_EQ(renderer->font, font);
  EXPECT_EQ(renderer->sheetBits, bits);
  // Taking the parts must also clear them. Both the renderer and parts free what they hold, so a
  // pointer left here would be freed twice.
  EXPECT_EQ(parts.font, nullptr);
  EXPECT_EQ(parts.sheetBitmap, nullptr);
  {
    // The old sheet has to reach the file before the new renderer clears the memory they share;
    // cleared first, the file would be black.
    const std::vector<uint8_t> bytes = FileContents("text.bmp");
    ASSERT_EQ(bytes.size(), 54u + left.size());
    EXPECT_TRUE(std::equal(left.begin(), left.end(), bytes.begin() + 54)) << "the sheet as it was left";
  }
  CacheGlyphs(*renderer, text);
  EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), renderer->sheetBits));
  EXPECT_EQ(renderer->glyphAdvances, freshAdvances);

  // Another height needs a font of its own; the sheet memory is still taken.
  renderer.reset();
  EXPECT_EQ(parts.font, font);
  std::unique_ptr<TextRenderer> small;
  // Made without parts, as the measure of what a font of this height gives. The held font was made
  // for height -24, and reusing it would show in the metrics compared below.
  TextRenderer::Create(nullptr, -12, small);
  TextRenderer::Create(nullptr, -12, renderer, &parts);
  EXPECT_EQ(renderer->sheetBits, bits);
  EXPECT_EQ(renderer->metrics.tmHeight, small->metrics.tmHeight);
  EXPECT_EQ(renderer->metrics.tmMaxCharWidth, small->metrics.tmMaxCharWidth);
  EXPECT_NE(renderer->metrics.tmHeight, 24);
  // TearDown would be too late, as parts is a local of the test body and is gone by then.
  renderer.reset();  // before parts, which it hands on to
}

TEST_F(TextRendererTest, SheetTextureHoldsTheSheetTopRowFirst) {
  TestDevice gfx;
  TextRenderer::Create(gfx.device, kGameFontHeight, renderer);
  ASSERT_NE(renderer->sheetTexture, nullptr);
  GfxSurfaceDesc desc{};
  renderer->sheetTexture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.width, 1024u);
  EXPECT_EQ(desc.height, 1024u);
  EXPECT_EQ(desc.format, kFormatA8R8G8B8);
  EXPECT_EQ(desc.pool, kPoolDefault);
  EXPECT_EQ(desc.usage, static_cast<uint32_t>(kUsageDynamic));

  // Nothing is drawn without a batch, but the new cells are still uploaded. Three characters fill
  // the first 72 pixels of sheet row 0, which is the width compared below.
  DrawText(u"漢字あ", nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0);
  GfxLockedRect locked{};
  ASSERT_EQ(renderer->sheetTexture->LockRect(0, &locked, nullptr, 0), kGfxOk);
  const auto* texels = static_cast<const uint8_t*>(locked.bits);
  int32_t inked = 0;
  for (int32_t y = 0; y < 24; ++y) {
    const uint8_t* sheetRow = renderer->sheetBits + (1023 - y) * 4096;  // the sheet is bottom-up
    // Texture rows are stepped by the pitch the lock returns, which may be larger than the 4096
    // bytes of a sheet row.
    ASSERT_TRUE(std::equal(sheetRow, sheetRow + 72 * 4, texels + y * locked.pitch)) << "row " << y;
    for (int32_t x = 0; x < 72; ++x) inked += sheetRow[x * 4 + 3] != 0;
  }
  renderer->sheetTexture->UnlockRect(0);
  EXPECT_GT(inked, 100) << "the alpha bytes travel with the pixels";

  // Counted while the texture exists, so live - 1 is the count without one. Both ways of letting
  // it go, ReleaseDeviceObjects and the destructor, must come back to that number.
  const size_t live = gfx.device->LiveObjects().size();
  renderer->ReleaseDeviceObjects();
  EXPECT_EQ(renderer->sheetTexture, nullptr);
  EXPECT_EQ(gfx.device->LiveObjects().size(), live - 1);
  TextRenderer::Create(gfx.device, kGameFontHeight, renderer);
  renderer.reset();  // dropped without ReleaseDeviceObjects: the texture goes with it
  EXPECT_EQ(gfx.device->LiveObjects().size(), live - 1);
}

// True when the sheet texture holds the whole sheet, top row first: what copying all of it would give.
::testing::AssertionResult TextureHoldsWholeSheet(TextRenderer& r) {
  GfxLockedRect locked{};
  if (r.sheetTexture == nullptr || r.sheetTexture->LockRect(0, &locked, nullptr, 0) != kGfxOk)
    return ::testing::AssertionFailure() << "no sheet texture to read";
  const auto* texels = static_cast<const uint8_t*>(locked.bits);
  int32_t wrongRow = -1;
  // Ends at the first row that differs instead of returning from inside the loop, so that the
  // texture is unlocked on that path too.
  for (int32_t y = 0; y < 1024 && wrongRow < 0; ++y) {
    const uint8_t* sheetRow = r.sheetBits + (1023 - y) * 4096;
    if (!std::equal(sheetRow, sheetRow + 4096, texels + y * locked.pitch)) wrongRow = y;
  }
  r.sheetTexture->UnlockRect(0);
  if (wrongRow >= 0) return ::testing::AssertionFailure() << "texture row " << wrongRow << " differs";
  return ::testing::AssertionSuccess();
}

// Uploading only what changed since the last upload leaves the texture as a whole-sheet copy would,
// after every call: several new characters in one call among cached ones, a run across a sheet row or
// over three of them, a full sheet, and a new renderer after a lost device or a display switch.
TEST_F(TextRendererTest, SheetTextureMatchesTheWholeSheetAfterEveryCall) {
  // What happens to the device before the step's text is drawn.
  enum class Before { kNothing, kLoseDevice, kSwitchDisplay };
  struct Step {
    Before before;
    std::u16string text;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // A row has 42 cells. In the second case cells 0 to 39 are taken, so five kanji and a y run from
  // cell 40 of row 0 into row 1. In the third, 53 new characters take 2 cells of row 0, all 42 of
  // row 1 and 9 of row 2, so the changed part is no single strip.
  const Case cases[] = {
      {"new characters in one call",
       {{Before::kNothing, u"漢字あいう jfW_|Qg"}, {Before::kNothing, u"あ字いjx"}}},
      {"across a sheet row", {{Before::kNothing, Kanji(40)}, {Before::kNothing, Kanji(5, u'\u4E28') + u"y"}}},
      {"over three sheet rows in one call",
       {{Before::kNothing, Kanji(40)}, {Before::kNothing, u"g" + Kanji(50, u'\u4E28') + u"jQ"}}},
      {"sheet full", {{Before::kNothing, Kanji(42 * 42 - 1)}, {Before::kNothing, Kanji(3, u'\u5000')}}},
      {"lost device", {{Before::kNothing, u"こもれびや"}, {Before::kLoseDevice, u"やびれもこ工房"}}},
      {"display switch", {{Before::kNothing, u"交易所"}, {Before::kSwitchDisplay, u"集会所の品"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDevice gfx;
    TextRenderer::Create(gfx.device, kGameFontHeight, renderer);
    for (const Step& step : c.steps) {
      if (step.before != Before::kNothing) {
        // The sheet texture is in the default pool and has to be released before the device can be
        // reset.
        renderer->ReleaseDeviceObjects();
        if (step.before == Before::kLoseDevice) {
          gfx.LoseAtNextPresent();
          gfx.device->Present();
          // Makes sure the loss really happened; otherwise the reset below would be tested on a
          // working device.
          EXPECT_NE(gfx.device->TestCooperativeLevel(), kGfxOk);
        } else {
          gfx.params.windowed = 0;
          gfx.params.backBufferWidth = 800;
          gfx.params.backBufferHeight = 600;
        }
        ASSERT_TRUE(gfx.ResetDevice());
        // The new renderer starts with an empty sheet and a new texture, so the step's characters
        // are cached and uploaded again even if an earlier step had them.
        TextRenderer::Create(gfx.device, kGameFontHeight, renderer);
      }
      DrawText(step.text, nullptr, renderer.get(), nullptr, kTextFlagsLeft, 0xFF000000);
      // Compared after each step, since a later upload could cover an area that an earlier one had
      // missed.
      EXPECT_TRUE(TextureHoldsWholeSheet(*renderer)) << "after drawing a text of " << step.text.size();
    }
    // The renderer is a fixture member and outlives gfx, which ends with this pass of the loop, so
    // its texture and the renderer itself are dropped here.
    renderer->ReleaseDeviceObjects();
    renderer.reset();
  }
}

// Draws text on a white frame through the sprite batch and returns what each screen pixel should be:
// the text colour over white by the coverage of the one glyph cell whose ink covers it, else white.
struct TextFrame {
  // Declared before batch, so that it is destroyed after it and the batch never outlives its
  // device.
  TestDevice gfx;
  std::unique_ptr<SpriteBatch> batch;
  size_t queued = 0;  // sprites the text queued

  void Draw(TextRenderer& text, std::u16string_view line, const TextLayout& layout, uint32_t flags,
            uint32_t colour) {
    SpriteBatch::Create(gfx.device, batch);
    gfx.ClearFrame(0xFFFFFFFF);
    gfx.device->BeginScene();
    batch->Begin();
    EXPECT_EQ(DrawText(line, batch.get(), &text, &layout, flags, colour), 1);
    // Read after DrawText and before End, from a batch that was just begun, so it counts this
    // text's sprites and no others.
    queued = batch->queue.size();
    batch->End();
    gfx.device->EndScene();
    batch->ReleaseDeviceObjects();
  }
  static std::vector<uint32_t> Expected(TextRenderer& text, const std::vector<PlacedGlyph>& placed,
                                        uint32_t colour) {
    std::vector<uint32_t> expected(800 * 600, 0xFFFFFFFF);
    for (const PlacedGlyph& g : placed) {
      for (int32_t row = 0; row < 24; ++row) {
        // The sheet is bottom-up: cell row 0 of a glyph at top 24 is picture row 24 and lies at
        // memory row 999.
        const uint8_t* texel =
            text.sheetBits + (1023 - (g.glyph.source.top + row)) * 4096 + g.glyph.source.left * 4;
        for (int32_t column = 0; column < 24; ++column, texel += 4) {
          const int32_t x = static_cast<int32_t>(g.x) + column, y = static_cast<int32_t>(g.y) + row;
          // Pens advance by less than a cell, so neighbouring cells overlap. Skipping uncovered
          // texels keeps a glyph's blank margin from wiping out the ink of the one before it.
          if (texel[3] == 0 || x < 0 || x >= 800 || y < 0 || y >= 600) continue;
          uint32_t pixel = 0xFF000000;
          for (int shift : {0, 8, 16}) {
            const uint32_t ink = (colour >> shift) & 0xFF;
            // Blends ink over white, with 127 added to round to nearest. Black at coverage 128
            // gives (0 * 128 + 255 * 127 + 127) / 255 = 127. The top byte of colour is not used.
            pixel |= ((ink * texel[3] + 255 * (255 - texel[3]) + 127) / 255) << shift;
          }
          expected[y * 800 + x] = pixel;
        }
      }
    }
    return expected;
  }
  // Pixels whose channels differ from the expected ones by more than rounding.
  int32_t Mismatches(const std::vector<uint32_t>& expected) const {
    int32_t wrong = 0;
    for (int32_t y = 0; y < 600; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        const uint32_t got = gfx.Pixel(x, y), want = expected[y * 800 + x];
        // Alpha is left out, and up to 2 steps of difference per channel are allowed for the
        // device's own rounding.
        for (int shift : {0, 8, 16}) {
          const int32_t d =
              static_cast<int32_t>((got >> shift) & 0xFF) - static_cast<int32_t>((want >> shift) & 0xFF);
          if (d > 2 || d < -2) {
            // Every wrong pixel is counted but only the first five are printed, so a shifted text
            // does not flood the log.
            if (wrong++ < 5)
              ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", not " << want;
            // A pixel counts once, however many of its channels differ.
            break;
          }
        }
      }
    }
    return wrong;
  }
};

TEST_F(TextRendererTest, JapaneseLineLandsOnTheScreenWhereItIsPlaced) {
  struct Case {
    TextLayout layout;
    uint32_t flags;
    uint32_t colour;
  };
  const Case cases[] = {
      {{100, 200, 0, 0}, kTextFlagsLeft, 0xFF000000},
      {{800, 576, 0, 0}, kTextFlagsRight, 0x00FF0000},  // red, its alpha byte ignored
      {{600, 30, 750, 0}, kTextFlagsLeft, 0xFF000000},  // wraps to a second line
  };
  const std::u16string line = u"こもれびやで薬草を買う。12G";
  for (const Case& c : cases) {
    TextFrame frame;
    TextRenderer::Create(frame.gfx.device, kGameFontHeight, renderer);
    frame.Draw(*renderer, line, c.layout, c.flags, c.colour);
    // Placed after drawing, when the characters are cached, so the advances are the ones the
    // drawing used.
    const auto placed = LayOut(line, c.layout, c.flags);
    EXPECT_EQ(frame.Mismatches(TextFrame::Expected(*renderer, placed, c.colour)), 0)
        << "text at " << c.layout.x << "," << c.layout.y;

    // Starts inside out, so the first inked pixel sets all four sides.
    int32_t left = 800, right = 0, top = 600, bottom = 0;  // the ink's bounding box
    for (int32_t y = 0; y < 600; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        if (frame.gfx.Pixel(x, y) == 0xFFFFFFFF) continue;
        left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
        bottom = std::max(bottom, y + 1);
      }
    }
    const float lastLine = placed.back().y;
    EXPECT_GE(top, c.layout.y);
    EXPECT_LE(bottom, lastLine + 24);
    if (c.flags == kTextFlagsRight) {
      EXPECT_LE(right, 800);
      // The last letter, G, is half-width, so its ink must reach into the last 12 pixels before
      // the right edge.
      EXPECT_GT(right, 800 - 12);
    } else {
      // Allows for the few blank columns a glyph may have before its ink.
      EXPECT_LE(left, c.layout.x + 4);
    }
    if (c.layout.wrapLimit != 0) {
      EXPECT_GT(lastLine, c.layout.y) << "the line wrapped";
      // The last pen position that does not wrap is 726, and its 24 pixel cell ends at 750.
      EXPECT_LE(right, 750);
    }
    renderer->ReleaseDeviceObjects();
    renderer.reset();
  }
}

TEST_F(TextRendererTest, TextRunningOffTheScreenQueuesOnlyWhatIsSeen) {
  struct Case {
    const char* what;
    TextLayout layout;
    uint32_t flags;
  };
  const Case cases[] = {
      {"off the right edge", {40, 100, 0, 0}, kTextFlagsLeft},
      {"off the left edge, right-aligned", {800, 300, 0, 0}, kTextFlagsRight},
      {"wrapped down past the bottom", {50, 25, 750, 0}, kTextFlagsLeft},
      {"starting above the top", {50, -2000, 750, 0}, kTextFlagsLeft},
  };
  // At least 4000 characters, far more than the screen can show, so that each layout leaves a
  // large part of the text outside it.
  std::u16string line;
  while (line.size() < 4000) line += u"こもれびやで薬草を買う。12G ";
  for (const Case& c : cases) {
    TextFrame frame;
    TextRenderer::Create(frame.gfx.device, kGameFontHeight, renderer);
    frame.Draw(*renderer, line, c.layout, c.flags, 0xFF000000);
    const auto placed = LayOut(line, c.layout, c.flags);
    EXPECT_EQ(frame.Mismatches(TextFrame::Expected(*renderer, placed, 0xFF000000)), 0) << c.what;
    // Counts cells that share at least one pixel with the 800 by 600 screen; one that merely
    // touches an edge does not count.
    const auto seen = std::count_if(placed.begin(), placed.end(), [](const PlacedGlyph& g) {
      return g.x < 800 && g.x + 24 > 0 && g.y < 600 && g.y + 24 > 0;
    });
    // Every glyph on the screen is queued (the pixels above say so too), and little else: the cells
    // next to the screen's edges at most, not the thousands beyond them.
    EXPECT_GT(seen, 0) << c.what;
    EXPECT_GE(frame.queued, static_cast<size_t>(seen)) << c.what;
    // Half of the text is a loose bound: it leaves room for cells near the edges but fails if the
    // whole text is queued.
    EXPECT_LT(frame.queued, placed.size() / 2) << c.what;
    renderer->ReleaseDeviceObjects();
    renderer.reset();
  }
}

}  // namespace

bool IsRegularFileOfSize(const std::filesystem::path& path, uintmax_t size) {
  std::error_code error;
  // symlink_status looks at the name itself and does not follow it, so a link to a regular file
  // gives false. With the error argument a missing file gives false as well instead of throwing.
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)) &&
         std::filesystem::file_size(path, error) == size;
}

// Pipes, and links made by anyone, are a POSIX system's.
#ifndef _WIN32
// A pipe at the sheet's name that nobody reads. A writer that opens it waits for a reader for ever, so
// after a while this becomes that reader, drains what is written and remembers having had to.
class PipeNobodyReads {
 public:
  explicit PipeNobodyReads(const char* path) : path_(path) {
    // The pipe is made before the thread starts and before the caller goes on, so a writer finds
    // it in place.
    if (::mkfifo(path, 0600) != 0) ADD_FAILURE() << "cannot make the pipe";
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      // The condition is checked before waiting as well, so a WriterWaited call that comes before
      // the thread gets here is not missed.
      if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
      released_ = true;
      // Let go before the blocking calls below, since WriterWaited needs the mutex to set done_.
      lock.unlock();
      const int fd = ::open(path_.c_str(), O_RDONLY);
      char buffer[65536];
      // Reads until the writer closes its end. Stopping earlier would leave it blocked on a full
      // pipe, or failing on one without a reader.
      while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
      }
      if (fd >= 0) ::close(fd);
    });
  }
  // Call once the writer is done; true when it had to be let go.
  bool WriterWaited() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    // Joined before released_ is read, so the thread can no longer change it. WriterWaited has to
    // be called exactly once: a second join throws, and destroying a thread that was not joined
    // ends the program.
    watchdog_.join();
    return released_;
  }

 private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool released_ = false;
  std::thread watchdog_;
};

// Whatever is at the sheet's name, the renderer neither waits on it nor writes through it: the sheet
// takes the name's place as a file of its own, and nothing else is touched.
TEST_F(TextRendererTest, SheetReplacesALinkOrAPipeAtItsNameWithoutWritingThroughIt) {
  constexpr uintmax_t kSheetFileBytes = 54 + 1024 * 1024 * 4;
  std::ofstream("victim", std::ios::binary) << "the player's file";
  {
    // Writing through the link would put the sheet into victim, so the content of victim is
    // checked as well as the kind of file now at the name.
    std::filesystem::create_symlink("victim", "text.bmp");
    Create();
    renderer.reset();
    EXPECT_TRUE(IsRegularFileOfSize("text.bmp", kSheetFileBytes)) << "a link at the name";
    EXPECT_EQ(FileContents<std::string>("victim"), "the player's file");
  }
  std::filesystem::remove("text.bmp");
  {
    PipeNobodyReads pipe("text.bmp");
    Create();
    // If the renderer opened the pipe, this would block until the watchdog becomes the reader
    // after 5 seconds, so the test fails instead of hanging.
    renderer.reset();
    EXPECT_FALSE(pipe.WriterWaited()) << "the renderer waited on a pipe at the name";
    EXPECT_TRUE(IsRegularFileOfSize("text.bmp", kSheetFileBytes)) << "a pipe at the name";
  }
  std::filesystem::remove("text.bmp");
  std::filesystem::create_directory("text.bmp");
  Create();
  renderer.reset();
  EXPECT_TRUE(std::filesystem::is_directory("text.bmp")) << "a folder at the name is left alone";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 3) << "no temporary file left";
}
#endif

// The sheet never takes the free space the saves written after it need: with less room than it and
// the room it keeps (here the whole disk, which is never all free), nothing is written and the older
// sheet stays whole.
TEST(BmpWriterTest, WritesNothingWhenTheDiskWouldKeepLessThanTheRoomAsked) {
  TempFolder folder;
  const std::u16string path = folder.Path("text.bmp");
  // The older sheet: 2 by 2 pixels of 4 bytes, 16 bytes after the 54 of the header. Its size tells
  // it apart from the large one.
  ASSERT_TRUE(WriteBmp32(path, 2, 2, nullptr, 0));
  const std::filesystem::space_info space = std::filesystem::space(folder.Root());
  const std::vector<uint8_t> pixels(1024 * 1024 * 4, 0x7F);
  // The last argument is the space that must stay free after writing. The disk's whole capacity
  // can't be met, whatever the machine's free space is.
  EXPECT_FALSE(WriteBmp32(path, 1024, 1024, pixels.data(), space.capacity));
  EXPECT_TRUE(IsRegularFileOfSize(folder.NativePath("text.bmp"), 54 + 16)) << "the old sheet";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1) << "no temporary file";
  // The same picture at the same path with no room asked for goes through, so the refusal above
  // came from the room alone.
  EXPECT_TRUE(WriteBmp32(path, 1024, 1024, pixels.data(), 0));
  EXPECT_TRUE(IsRegularFileOfSize(folder.NativePath("text.bmp"), 54 + pixels.size()));
}
