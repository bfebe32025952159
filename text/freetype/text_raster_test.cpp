/*
 * Checks the text-raster interface through its public calls: rounding, font choice and lifetime,
 * text drawing, bitmap ownership and copying between contexts. Expected values assume that
 * IPAGothic is the face found for the game font, with a cell of 24 by 24 pixels. The drawing tests
 * use Canvas, which binds a context, font and bitmap and reads pixels back in picture order
 * whatever the memory order. The BitBlt tests copy into SurfacePicture, a surface context over
 * plain memory with guard bytes at both ends.
 */
#include "text/text_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "os/system_services.h"

namespace {

// The size is MulDivRounded(18, 96, 72) = 1728 / 72 = 24; the minus sign asks for a character
// height, which makes the cell as tall as the em.
constexpr int32_t kGameFontHeight = -24;  // 18 points at 96 dots per inch

// Fields other than the height and face name keep FontRequest's defaults.
FontRequest GameFont(std::u16string face = u"MS Gothic", int32_t height = kGameFontHeight) {
  FontRequest request;
  request.height = height;
  request.faceName = std::move(face);
  return request;
}

TEST(MulDivRoundedTest, RoundsHalfAwayFromZero) {
  struct Case {
    int32_t number, numerator, denominator, expected;
  };
  // The cases cover halves in each combination of signs, values on both sides of a half (5 / 3 is
  // 2, 4 / 3 is 1), a zero denominator and the int32_t limits. The maximum times 3 / 3 comes back
  // intact only if the product is held in more than 32 bits, and the minimum times -1 is 2^31, one
  // too large, so it gives -1.
  const Case cases[] = {
      {18, 96, 72, 24},
      {18, 120, 72, 30},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {3, 1, -2, -2},
      {-3, -1, 2, 2},
      {5, 1, 3, 2},
      {4, 1, 3, 1},
      {-5, 1, 3, -2},
      {7, 1, 0, -1},
      {0, 5, 0, -1},
      {0, 5, 7, 0},
      {std::numeric_limits<int32_t>::max(), 2, 1, -1},
      {std::numeric_limits<int32_t>::max(), 3, 3, 2147483647},
      {std::numeric_limits<int32_t>::min(), 1, 1, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<int32_t>::min(), -1, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDivRounded(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
  EXPECT_EQ(GetDeviceCaps(nullptr, kLogPixelsY), 96);
}

TEST(FontTest, GameFontIsIpaGothicInA24By24Cell) {
  // The capture has to exist before the font is created, because a substitution is reported during
  // creation.
  DebugCapture debug;
  FontObject* font = CreateFontW(GameFont());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(FontFamilyName(font), "IPAGothic");
  EXPECT_EQ(debug.Text(), u"");  // the face found draws Japanese: nothing to report

  DrawingContext* dc = CreateCompatibleDC(nullptr);
  SelectFont(dc, font);
  TextMetrics metrics;
  ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
  EXPECT_EQ(metrics.tmHeight, 24);
  EXPECT_EQ(metrics.tmMaxCharWidth, 24);
  EXPECT_EQ(metrics.tmAscent + metrics.tmDescent, 24);
  // The drawing tests below place the baseline with this 21.
  EXPECT_EQ(metrics.tmAscent, 21);
  int32_t advance = 0;
  ASSERT_TRUE(GetCharAdvance(dc, U'A', &advance));
  EXPECT_EQ(advance, 12);  // half width

  // The font is still selected here, so deletion must fail and leave it usable; the same call
  // succeeds once the context has let go of it.
  EXPECT_FALSE(DeleteFont(font)) << "a selected font must stay alive";
  SelectFont(dc, nullptr);
  EXPECT_TRUE(DeleteFont(font));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST(FontTest, FaceWithoutJapaneseIsReplacedAndNamed) {
  if (!FileExists(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "DejaVu Sans not installed";
  DebugCapture debug;
  FontObject* font = CreateFontW(GameFont(u"DejaVu Sans"));
  ASSERT_NE(font, nullptr);
  const std::string family = FontFamilyName(font);
  EXPECT_NE(family, "DejaVu Sans");
  // The report names the face asked for, the face found under that name and the one used instead.
  // Widening the family name byte by byte is right only for an ASCII name.
  EXPECT_EQ(debug.Text(), u"Font \"DejaVu Sans\": DejaVu Sans cannot draw Japanese; using " +
                              std::u16string(family.begin(), family.end()) + u"\n");
  DeleteFont(font);
}

// The font files the process has mapped: a font maps its file whole, so each one left behind would
// keep megabytes of address space and page tables alive.
int32_t MappedFontFiles() {
  std::ifstream maps("/proc/self/maps");
  int32_t count = 0;
  // Counts lines of the map, not distinct files, so one font mapped in several pieces counts more
  // than once. That does no harm, since the test compares the count with an earlier one.
  for (std::string line; std::getline(maps, line);)
    count += line.find(".ttf") != std::string::npos || line.find(".otf") != std::string::npos ||
             line.find(".ttc") != std::string::npos;
  return count;
}

TEST(FontTest, DeletedFontsLeaveNoFileMapped) {
  DebugCapture debug;
  // Taken before the first font is made, so font files the process already had mapped are not
  // blamed on the test.
  const int32_t before = MappedFontFiles();
  for (int round = 0; round < 3; ++round) {
    FontObject* font = CreateFontW(GameFont());
    FontObject* replaced = CreateFontW(GameFont(u"DejaVu Sans"));  // a face dropped for another
    ASSERT_NE(font, nullptr);
    // Shows that the count does react to a live font; without it, the equality below could pass
    // while measuring nothing.
    EXPECT_GT(MappedFontFiles(), before);
    DeleteFont(font);
    DeleteFont(replaced);
    EXPECT_EQ(CreateFontW(GameFont(u"MS Gothic", -100000)), nullptr);  // loaded, then refused
    EXPECT_EQ(MappedFontFiles(), before) << "round " << round;
  }
}

TEST(FontTest, AbsurdHeightIsRefused) {
  EXPECT_EQ(CreateFontW(GameFont(u"MS Gothic", -100000)), nullptr);
  // The smallest int32_t has no positive counterpart, so a limit check that simply negated the
  // height would overflow on it.
  EXPECT_EQ(CreateFontW(GameFont(u"MS Gothic", std::numeric_limits<int32_t>::min())), nullptr);
}

// A memory context with the game font and a w x h sheet prefilled with a marker colour.
struct Canvas {
  static constexpr uint32_t kMarker = 0x00336699;  // 0x00BBGGRR
  DrawingContext* dc = CreateCompatibleDC(nullptr);
  FontObject* font = nullptr;
  BitmapObject* bitmap = nullptr;
  uint8_t* bits = nullptr;
  int32_t width, height;
  bool bottomUp;

  Canvas(int32_t w, int32_t h, bool up, int32_t fontHeight = kGameFontHeight)
      : font(CreateFontW(GameFont(u"MS Gothic", fontHeight))), width(w), height(h), bottomUp(up) {
    bitmap = CreateDIBSection(w, h, up, &bits);
    // The bitmap must be selected before the fill below, which fails on a context without pixels.
    SelectBitmap(dc, bitmap);
    SelectFont(dc, font);
    FillSolidRect(dc, 0, 0, w, h, kMarker);
  }
  ~Canvas() {
    // Both are deselected first because DeleteBitmap and DeleteFont refuse an object that is still
    // selected, and it would leak.
    SelectBitmap(dc, nullptr);
    SelectFont(dc, nullptr);
    DeleteBitmap(bitmap);
    DeleteFont(font);
    DeleteDC(dc);
  }
  // Blue, green, red, alpha of the picture pixel (x, row), row 0 at the top.
  std::array<uint8_t, 4> At(int32_t x, int32_t row) const {
    // In a bottom-up bitmap 40 rows high, picture row 0 is memory row 39. Rows follow each other
    // without padding, 4 bytes to a pixel.
    const uint8_t* p = bits + ((bottomUp ? height - 1 - row : row) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  bool IsMarker(int32_t x, int32_t row) const {
    return At(x, row) == std::array<uint8_t, 4>{0x33, 0x66, 0x99, 0};
  }
};

// The parameter is Canvas's bottomUp: true for bottom-up memory, false for top-down.
class TextOutRowOrderTest : public testing::TestWithParam<bool> {};

// The lowest picture row with ink after drawing one character at (x, y); checks the cell on the way.
int32_t DrawAndFindLowestInk(Canvas& canvas, int32_t x, int32_t y, char16_t ch, int32_t advance) {
  // Restores the marker everywhere, so that ink from an earlier character is not counted.
  FillSolidRect(canvas.dc, 0, 0, canvas.width, canvas.height, Canvas::kMarker);
  EXPECT_TRUE(TextOutW(canvas.dc, x, y, std::u16string_view(&ch, 1)));
  int32_t lowestInk = -1, fullInk = 0;
  for (int32_t row = 0; row < canvas.height; ++row) {
    for (int32_t column = 0; column < canvas.width; ++column) {
      const bool inCell = column >= x && column < x + advance && row >= y && row < y + 24;
      const auto p = canvas.At(column, row);
      if (!inCell) {
        EXPECT_TRUE(canvas.IsMarker(column, row)) << "outside the cell at " << column << "," << row;
        continue;
      }
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 0)
          << "grey ink, alpha 0 at " << column << "," << row;
      if (p[0] != 0) lowestInk = std::max(lowestInk, row);
      if (p[0] == 255) ++fullInk;
    }
  }
  EXPECT_GT(fullInk, 10) << "anti-aliased, yet solid inside the strokes";
  return lowestInk;
}

TEST_P(TextOutRowOrderTest, PaintsTheCellAndPutsTheGlyphOnTheBaseline) {
  Canvas canvas(40, 40, GetParam());
  SetTextColor(canvas.dc, 0x00FFFFFF);
  SetBkColor(canvas.dc, 0x00000000);
  // The cell covers rows 3 to 26 and the baseline is 3 + 21 = 24, so the A must end at row 22 or
  // 23 and the g at row 24, 25 or 26.
  constexpr int32_t kX = 5, kY = 3, kBaseline = kY + 21;
  const int32_t capital = DrawAndFindLowestInk(canvas, kX, kY, u'A', 12);
  EXPECT_GE(capital, kBaseline - 2);
  EXPECT_LT(capital, kBaseline) << "an A stands on the baseline";
  const int32_t descender = DrawAndFindLowestInk(canvas, kX, kY, u'g', 12);
  EXPECT_GE(descender, kBaseline) << "a g reaches below it";
  EXPECT_LT(descender, kY + 24);
  // The result is not needed: this call checks that a full-width kana fills a cell of 24 columns
  // and leaves the pixels around it alone.
  DrawAndFindLowestInk(canvas, kX, kY, u'\u3042', 24);
}

INSTANTIATE_TEST_SUITE_P(BothRowOrders, TextOutRowOrderTest, testing::Values(true, false),
                         [](const auto& param) { return param.param ? "BottomUp" : "TopDown"; });

TEST(TextOutTest, CoverageIsScaledByTheTextColourAndClipped) {
  Canvas canvas(20, 20, true);
  SetTextColor(canvas.dc, 0x000000FF);  // red
  SetBkColor(canvas.dc, 0x00000000);
  // The 24 by 24 cell spans columns 8 to 31 and rows -10 to 13, so columns 8 to 19 and rows 0 to
  // 13 of the picture are painted.
  ASSERT_TRUE(TextOutW(canvas.dc, 8, -10, u"漢"));  // hangs over the right and top edges
  int32_t redInk = 0;
  for (int32_t row = 0; row < 20; ++row) {
    for (int32_t x = 0; x < 20; ++x) {
      const auto p = canvas.At(x, row);
      if (x < 8 || row >= 14) continue;
      // Red text on black leaves blue and green at 0 whatever the coverage; only the red byte
      // carries ink.
      EXPECT_EQ(p[0], 0);
      EXPECT_EQ(p[1], 0);
      if (p[2] != 0) ++redInk;
    }
  }
  EXPECT_GT(redInk, 0);
  // These two pixels touch the painted part from outside: one just left of column 8, one just
  // below row 13.
  EXPECT_TRUE(canvas.IsMarker(7, 5));
  EXPECT_TRUE(canvas.IsMarker(10, 14));
}

// A run draws each character where the one before it ends: as the characters drawn one by one at
// the pens their advances give. A control character takes no room; a pair of surrogates is one
// character.
TEST(TextOutTest, ARunPlacesEachCharacterAfterTheOneBefore) {
  const std::u16string run = u"Ab\t漢\U00020B9Fg";
  // Both canvases keep a new context's colours, so a difference can come only from where or how
  // the glyphs were drawn.
  Canvas together(120, 30, true);
  ASSERT_TRUE(TextOutW(together.dc, 2, 3, run));
  Canvas apart(120, 30, true);
  int32_t pen = 2;
  for (std::u16string_view ch : {u"A", u"b", u"\t", u"漢", u"\U00020B9F", u"g"}) {
    ASSERT_TRUE(TextOutW(apart.dc, pen, 3, ch));
    int32_t advance = 0;
    // The surrogate pair is put together by hand because GetCharAdvance takes a code point: D842
    // DF9F becomes 0x20B9F.
    const char32_t cp =
        ch.size() == 2 ? 0x10000 + ((char32_t{ch[0]} - 0xD800) << 10) + (ch[1] - 0xDC00) : ch[0];
    ASSERT_TRUE(GetCharAdvance(apart.dc, cp, &advance));
    pen += advance;
  }
  // The start at 2 plus two half-width letters and one kanji makes 50. Going past it shows that
  // the advances were added up and something after the kanji took room too.
  EXPECT_GT(pen, 2 + 12 + 12 + 24);
  for (int32_t row = 0; row < 30; ++row) {
    for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(together.At(x, row), apart.At(x, row)) << x << "," << row;
  }
}

// A font keeps each glyph it made: drawn again, a character has the pixels a new font gives it.
TEST(TextOutTest, AGlyphDrawnAgainIsTheGlyphANewFontDraws) {
  const std::u16string text = u"漢あAg";
  Canvas again(120, 60, true);
  // These calls make the font create its glyphs. They draw over one another at row 3 and end at
  // row 26, above the rows compared below.
  for (char16_t ch : text) ASSERT_TRUE(TextOutW(again.dc, 2, 3, std::u16string_view(&ch, 1)));
  ASSERT_TRUE(TextOutW(again.dc, 2, 30, text));
  Canvas fresh(120, 60, true);
  ASSERT_TRUE(TextOutW(fresh.dc, 2, 30, text));
  for (int32_t row = 30; row < 60; ++row) {
    for (int32_t x = 0; x < 120; ++x) ASSERT_EQ(again.At(x, row), fresh.At(x, row)) << x << "," << row;
  }
}

// Pairs a requested font height with a character to draw at that height.
std::vector<std::pair<int32_t, char16_t>> FontSizesAndCharacters() {
  std::vector<std::pair<int32_t, char16_t>> cases;
  for (char16_t ch : std::u16string(u"漢jfW_|Qgあ")) cases.push_back({kGameFontHeight, ch});
  for (char16_t ch : std::u16string(u"jy漢")) cases.push_back({-12, ch});
  return cases;
}

// One character on an opaque background, against the two steps written out: the cell filled with
// the background, then the glyph's coverage blended over whatever is there, its own cell or the
// picture around it. The coverage comes from a run that starts with a tab (drawn the general way),
// white on black, where each pixel's grey is its coverage. At places where the picture cuts the cell,
// in both row orders, at the game's size and at one where a j and a y reach below their cell.
TEST(TextOutTest, OneCharacterIsItsFilledCellWithTheGlyphBlendedOver) {
  constexpr uint32_t kText = 0x00204080, kBack = 0x00F0E0D0;  // 0x00BBGGRR
  constexpr int32_t kOrigin = 40;                             // where the coverage map's pen starts
  struct Place {
    int32_t x, y;
  };
  // For a 24-pixel kanji on the 40 by 32 picture, the cell lies wholly inside, is cut at the left,
  // at the top right and at the bottom right, and lies wholly off the left and the right side.
  const Place places[] = {{6, 5}, {-7, 2}, {20, -9}, {28, 20}, {-30, 0}, {40, 3}};
  for (const auto& [fontHeight, ch] : FontSizesAndCharacters()) {
    // With the pen at 40 in a 120 by 120 map, there is room on each side for ink that reaches
    // outside the cell.
    Canvas coverage(120, 120, true, fontHeight);
    // The marker colour would otherwise be read as coverage outside the cell.
    FillSolidRect(coverage.dc, 0, 0, 120, 120, 0x00000000);
    SetTextColor(coverage.dc, 0x00FFFFFF);
    SetBkColor(coverage.dc, 0x00000000);
    // The tab makes this a run of two characters, which keeps it off the one-character path under
    // test. It has no advance, so the glyph still starts at kOrigin.
    ASSERT_TRUE(TextOutW(coverage.dc, kOrigin, kOrigin, std::u16string(u"\t") + ch));
    int32_t advance = 0;
    ASSERT_TRUE(GetCharAdvance(coverage.dc, ch, &advance));
    TextMetrics metrics;
    ASSERT_TRUE(GetTextMetricsW(coverage.dc, &metrics));
    const int32_t cellHeight = metrics.tmHeight;
    for (bool bottomUp : {true, false}) {
      for (const Place& at : places) {
        Canvas canvas(40, 32, bottomUp, fontHeight);
        std::vector<std::array<uint8_t, 4>> expected;
        for (int32_t row = 0; row < canvas.height; ++row) {
          for (int32_t x = 0; x < canvas.width; ++x) {  // a picture of varied pixels around the cell
            uint8_t* p = canvas.bits + ((bottomUp ? canvas.height - 1 - row : row) * canvas.width + x) * 4;
            p[0] = static_cast<uint8_t>(x * 7), p[1] = static_cast<uint8_t>(row * 9), p[2] = 0x5A;
            p[3] = static_cast<uint8_t>(x + row + 1);
            // The expected pixel starts as the picture, turns into background inside the cell, and
            // then takes the glyph on top, even where the ink lies outside the cell.
            auto pixel = canvas.At(x, row);
            if (x >= at.x && x < at.x + advance && row >= at.y && row < at.y + cellHeight)
              pixel = {0xF0, 0xE0, 0xD0, 0};
            // Moves a picture pixel into the coverage map by its offset from the pen: for a cell
            // at (-7, 2), pixel (0, 2) reads the map at (47, 40). A position outside the map
            // counts as no coverage.
            const int32_t cx = kOrigin + x - at.x, cy = kOrigin + row - at.y;
            const uint32_t c = cx >= 0 && cx < 120 && cy >= 0 && cy < 120 ? coverage.At(cx, cy)[0] : 0;
            if (c != 0) {
              const uint32_t text[3] = {0x20, 0x40, 0x80};  // blue, green, red
              // Adding 127 rounds the division by 255 to the nearest value. Blue 240 under text
              // blue 32 at coverage 128 gives (240 * 127 + 32 * 128 + 127) / 255 = 136.
              for (int i = 0; i < 3; ++i)
                pixel[i] = static_cast<uint8_t>((pixel[i] * (255 - c) + text[i] * c + 127) / 255);
              pixel[3] = 0;
            }
            // Stored in picture order from the top row down, so the lookup below needs no regard
            // for bottomUp.
            expected.push_back(pixel);
          }
        }
        SetTextColor(canvas.dc, kText);
        SetBkColor(canvas.dc, kBack);
        // Drawn only after the expected pixels are complete, because they were worked out from the
        // picture this call changes.
        ASSERT_TRUE(TextOutW(canvas.dc, at.x, at.y, std::u16string_view(&ch, 1)));
        for (int32_t row = 0; row < canvas.height; ++row) {
          for (int32_t x = 0; x < canvas.width; ++x) {
            ASSERT_EQ(canvas.At(x, row), expected[row * canvas.width + x])
                << "U+" << std::hex << int{ch} << std::dec << " of " << -fontHeight << " px at " << at.x
                << "," << at.y << ", pixel " << x << "," << row << (bottomUp ? ", bottom-up" : ", top-down");
          }
        }
      }
    }
  }
}

TEST(TextOutTest, ControlCharactersDrawNothing) {
  Canvas canvas(40, 30, true);
  // Two control characters have a total width of 0, so not even the background is painted.
  ASSERT_TRUE(TextOutW(canvas.dc, 0, 0, u"\n\t"));
  for (int32_t row = 0; row < 30; ++row) {
    for (int32_t x = 0; x < 40; ++x) ASSERT_TRUE(canvas.IsMarker(x, row)) << x << "," << row;
  }
  // Starting from -1 shows that the 0 was really written.
  int32_t advance = -1;
  EXPECT_TRUE(GetCharAdvance(canvas.dc, U'\n', &advance));
  EXPECT_EQ(advance, 0);
}

TEST(TextOutTest, NeedsAFontAndPixels) {
  // A new context holds neither a font nor a bitmap, so drawing, measuring and filling must each
  // report failure.
  DrawingContext* dc = CreateCompatibleDC(nullptr);
  EXPECT_FALSE(TextOutW(dc, 0, 0, u"a"));
  TextMetrics metrics;
  EXPECT_FALSE(GetTextMetricsW(dc, &metrics));
  EXPECT_FALSE(FillSolidRect(dc, 0, 0, 4, 4, 0));
  DeleteDC(dc);
}

TEST(BitmapTest, ABitmapLivesInOneContextAtATime) {
  uint8_t* bits = nullptr;
  BitmapObject* bitmap = CreateDIBSection(4, 4, true, &bits);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(std::all_of(bits, bits + 64, [](uint8_t b) { return b == 0; }));
  DrawingContext* first = CreateCompatibleDC(nullptr);
  DrawingContext* second = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectBitmap(first, bitmap), nullptr);
  // Null is also the answer when nothing was selected before, so the return value does not prove
  // the refusal; the empty target checked next does.
  EXPECT_EQ(SelectBitmap(second, bitmap), nullptr);
  EXPECT_EQ(second->target.bits, nullptr);
  EXPECT_FALSE(DeleteBitmap(bitmap));
  DeleteDC(first);  // frees the bitmap from its context
  EXPECT_TRUE(DeleteBitmap(bitmap));
  DeleteDC(second);

  // An address that is not null and is not read through: it shows that a refused bitmap resets the
  // caller's pointer.
  uint8_t* none = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(CreateDIBSection(0, 4, true, &none), nullptr);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CreateDIBSection(1 << 20, 1 << 20, true, &none), nullptr);
}

// A top-down picture as a texture surface's context shows it, with guard bytes around it.
struct SurfacePicture {
  static constexpr int32_t kGuard = 64;
  int32_t width, height;
  std::vector<uint8_t> memory;
  DrawingContext dc;
  // A 3 by 2 picture takes 24 bytes between two guards of 64, 152 in all. The picture is then
  // cleared to 0, which leaves 0xEE in the guards alone.
  SurfacePicture(int32_t w, int32_t h) : width(w), height(h), memory(w * h * 4 + 2 * kGuard, 0xEE) {
    dc.isSurface = true;
    dc.target = {memory.data() + kGuard, w, h, w * 4, false};
    std::fill(dc.target.bits, dc.target.bits + w * h * 4, 0);
  }
  const uint8_t* At(int32_t x, int32_t row) const { return dc.target.bits + (row * width + x) * 4; }
  bool GuardsIntact() const {
    return std::all_of(memory.begin(), memory.begin() + kGuard, [](uint8_t b) { return b == 0xEE; }) &&
           std::all_of(memory.end() - kGuard, memory.end(), [](uint8_t b) { return b == 0xEE; });
  }
};

TEST(BitBltTest, CopiesPictureRowsWithAlphaWhateverTheMemoryOrder) {
  uint8_t* bits = nullptr;
  BitmapObject* bitmap = CreateDIBSection(3, 2, true, &bits);
  DrawingContext* source = CreateCompatibleDC(nullptr);
  SelectBitmap(source, bitmap);
  const uint8_t bottomLeft[4] = {1, 2, 3, 4};  // memory row 0 of a bottom-up picture is its bottom row
  const uint8_t topRight[4] = {5, 6, 7, 8};
  std::copy(bottomLeft, bottomLeft + 4, bits);
  // Memory row 1 is the top row of this two-row picture, so column 2 of it starts at byte 3 * 4 +
  // 2 * 4 = 20.
  std::copy(topRight, topRight + 4, bits + 3 * 4 + 2 * 4);

  SurfacePicture surface(3, 2);
  ASSERT_TRUE(BitBlt(&surface.dc, 0, 0, 3, 2, source, 0, 0, kSrcCopy));
  EXPECT_TRUE(std::equal(bottomLeft, bottomLeft + 4, surface.At(0, 1)));
  EXPECT_TRUE(std::equal(topRight, topRight + 4, surface.At(2, 0)));
  // A raster operation other than kSrcCopy is refused.
  EXPECT_FALSE(BitBlt(&surface.dc, 0, 0, 3, 2, source, 0, 0, 0x00EE0086));

  SelectBitmap(source, nullptr);
  DeleteBitmap(bitmap);
  DeleteDC(source);
}

TEST(BitBltTest, NeverWritesOutsideEitherPicture) {
  uint8_t* bits = nullptr;
  BitmapObject* bitmap = CreateDIBSection(8, 8, true, &bits);
  DrawingContext* source = CreateCompatibleDC(nullptr);
  SelectBitmap(source, bitmap);
  std::fill(bits, bits + 8 * 8 * 4, 0x11);
  struct Case {
    int32_t dx, dy, w, h, sx, sy;
  };
  // The copies start before the destination, run past its end, run out of source, start before the
  // source, ask for a huge size, and miss the destination altogether. BitBlt reports success even
  // for the last, where nothing is left to copy.
  const Case cases[] = {{-3, -3, 8, 8, 0, 0}, {2, 2, 8, 8, 0, 0},           {0, 0, 8, 8, 5, 6},
                        {0, 0, 8, 8, -4, -4}, {1, 1, 100000, 100000, 0, 0}, {-100, 0, 8, 8, 0, 0}};
  for (const Case& c : cases) {
    SurfacePicture surface(5, 5);
    EXPECT_TRUE(BitBlt(&surface.dc, c.dx, c.dy, c.w, c.h, source, c.sx, c.sy, kSrcCopy));
    EXPECT_TRUE(surface.GuardsIntact()) << c.dx << "," << c.dy << " from " << c.sx << "," << c.sy;
  }
  // With the destination at (2, 3), the part that fits is columns 2 to 4 of rows 3 and 4. The
  // pixels checked are the one left of it, its first and its last.
  SurfacePicture surface(5, 5);
  BitBlt(&surface.dc, 2, 3, 8, 8, source, 0, 0, kSrcCopy);
  EXPECT_EQ(*surface.At(1, 3), 0);
  EXPECT_EQ(*surface.At(2, 3), 0x11);
  EXPECT_EQ(*surface.At(4, 4), 0x11);

  SelectBitmap(source, nullptr);
  DeleteBitmap(bitmap);
  DeleteDC(source);
}

}  // namespace
