#include "text/text_raster.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Coverage in a bitmap's rows [top, bottom) of columns [left, right): the sum of blue, green and red.
int64_t InkIn(const uint8_t* bits, int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
              int32_t bottom) {
  int64_t ink = 0;
  for (int32_t row = top; row < bottom; ++row) {
    const uint8_t* line = bits + int64_t{height - 1 - row} * width * 4;  // bottom-up
    for (int32_t x = left; x < right; ++x) ink += line[x * 4] + line[x * 4 + 1] + line[x * 4 + 2];
  }
  return ink;
}

// The game's font request gives a face that draws Japanese in a 24 by 24 cell, whatever face the
// system first offers for the name, and a kana drawn into a cell inks that cell and nothing above or
// beside it.
TEST(GdiTextRasterTest, TheGamesFontDrawsKanaInsideA24By24Cell) {
  FontRequest request;
  request.height = -MulDivRounded(18, GetDeviceCaps(nullptr, kLogPixelsY), 72);
  request.faceName = u"MS Gothic";
  FontObject* font = CreateFontW(request);
  ASSERT_NE(font, nullptr);
  EXPECT_FALSE(FontFamilyName(font).empty());
  DrawingContext* context = CreateCompatibleDC(nullptr);
  ASSERT_NE(context, nullptr);
  uint8_t* bits = nullptr;
  BitmapObject* bitmap = CreateDIBSection(96, 96, true, &bits);
  ASSERT_NE(bitmap, nullptr);
  SelectFont(context, font);
  SelectBitmap(context, bitmap);
  SetTextColor(context, 0x00FFFFFF);
  SetBkColor(context, 0);
  FillSolidRect(context, 0, 0, 96, 96, 0);
  TextMetrics metrics;
  ASSERT_TRUE(GetTextMetricsW(context, &metrics));
  EXPECT_EQ(metrics.tmHeight, 24);
  EXPECT_EQ(metrics.tmMaxCharWidth, 24);
  int32_t advance = 0;
  ASSERT_TRUE(GetCharAdvance(context, U'\u3042', &advance));
  EXPECT_EQ(advance, 24);

  context->drawn = {};
  ASSERT_TRUE(TextOutW(context, 24, 24, u"\u3042"));
  EXPECT_GT(InkIn(bits, 96, 96, 24, 24, 48, 48), 24 * 255) << "the kana inks its cell";
  EXPECT_EQ(InkIn(bits, 96, 96, 0, 0, 96, 24), 0) << "ink above the cell";
  EXPECT_EQ(InkIn(bits, 96, 96, 0, 24, 24, 96) + InkIn(bits, 96, 96, 48, 24, 96, 96), 0) << "ink beside it";
  EXPECT_EQ(context->drawn, (PixelArea{24, 24, 48, 48}));

  SelectFont(context, nullptr);
  SelectBitmap(context, nullptr);
  EXPECT_TRUE(DeleteDC(context));
  EXPECT_TRUE(DeleteBitmap(bitmap));
  EXPECT_TRUE(DeleteFont(font));
}

TEST(GdiTextRasterTest, MulDivRoundsAsTheSystemDoes) {
  EXPECT_EQ(MulDivRounded(18, 96, 72), 24);
  EXPECT_EQ(MulDivRounded(-5, 1, 2), -3);
  EXPECT_EQ(MulDivRounded(1, 1, 0), -1);
}

}  // namespace
