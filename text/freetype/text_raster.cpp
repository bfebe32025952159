/*
 * Draws UTF-16 text into 32-bit pixel memory, blending the coverage bitmaps that a font's glyphs
 * carry. A caller makes a memory context, selects a bitmap and a font into it, sets the colours
 * and then calls TextOutW, which fails without pixels and a font. TextOutW decodes the text, looks
 * glyphs up through GlyphOf and writes to the context's target, a copy of the selected bitmap's
 * pixel description. Selection is recorded at both ends: a font counts the contexts holding it, a
 * bitmap points to its single one, and neither can be deleted until it is deselected.
 */
#include "text/text_raster.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "device/coverage_blend.h"
#include "text/context_pixels.h"
#include "text/freetype/font_face.h"

// target.bits points into pixels, and contexts copy that pointer, so the vector must keep its size
// for as long as the object lives. A non-null selectedInto blocks DeleteBitmap and selection into
// a second context.
struct BitmapObject {
  std::vector<uint8_t> pixels;
  PixelTarget target;
  DrawingContext* selectedInto = nullptr;
};

namespace {

constexpr int32_t kScreenDpi = 96;
// The largest bitmap made, in pixels: far beyond the game's 1024 by 1024 sheet.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;

// The code point at text[*i], moving *i past it; an unpaired surrogate stays as it is (the face has no
// glyph for it).
char32_t NextCodePoint(std::u16string_view text, size_t* i) {
  const char16_t unit = text[(*i)++];
  // The bounds test comes before the second unit is read, so a high surrogate at the end of the
  // text is returned alone. The pair D842 DF9F gives 0x10000 + (0x42 << 10) + 0x39F = 0x20B9F.
  if (unit >= 0xD800 && unit < 0xDC00 && *i < text.size() && text[*i] >= 0xDC00 && text[*i] < 0xE000)
    return 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[(*i)++] - 0xDC00);
  return unit;
}

// Draws a grey coverage bitmap with its top-left corner at (left, top); returns the part of the
// target it may have changed.
PixelArea BlendGlyph(const PixelTarget& target, const FT_Bitmap& bitmap, int32_t left, int32_t top,
                     uint32_t colour) {
  const Span rows = Clip(top, top + static_cast<int32_t>(bitmap.rows), target.height);
  const Span columns = Clip(left, left + static_cast<int32_t>(bitmap.width), target.width);
  if (rows.begin >= rows.end || columns.begin >= columns.end) return {};
  const int64_t linePitch = bitmap.pitch >= 0 ? bitmap.pitch : -int64_t{bitmap.pitch};
  for (int32_t row = rows.begin; row < rows.end; ++row) {
    const int64_t line = bitmap.pitch >= 0 ? row - top : static_cast<int64_t>(bitmap.rows) - 1 - (row - top);
    // Adding columns.begin - left skips the coverage cut off by the target's left edge: a glyph at
    // left = -3 starts at its fourth column.
    BlendCoverageRow(PixelAt(target, columns.begin, row),
                     bitmap.buffer + line * linePitch + (columns.begin - left), columns.end - columns.begin,
                     colour);
  }
  return {columns.begin, rows.begin, columns.end, rows.end};
}

void FillPixels(uint8_t* pixels, int32_t count, uint32_t colour) {
  // The colour is 0x00BBGGRR while a pixel is stored as blue, green, red, alpha, so 0x00336699
  // becomes the bytes 33 66 99 00.
  const uint8_t pixel[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour), 0};
  for (int32_t i = 0; i < count; ++i) std::memcpy(pixels + int64_t{i} * kBytesPerPixel, pixel, sizeof pixel);
}

// Whether a glyph's coverage bitmap placed at (left, top) lies inside the cell.
bool GlyphInsideCell(const PixelArea& cell, const FT_Bitmap& bitmap, int32_t left, int32_t top) {
  // The sums are made in 64 bits because bitmap.width and bitmap.rows are unsigned; left and top
  // may be negative.
  return left >= cell.left && top >= cell.top && left + static_cast<int64_t>(bitmap.width) <= cell.right &&
         top + static_cast<int64_t>(bitmap.rows) <= cell.bottom;
}

// Fills the cell with the background colour and draws a glyph lying inside it in one pass: a pixel
// under the glyph is the background blended towards the text colour by its coverage, never filled
// first. The pixels of FillSolidRect followed by BlendGlyph; returns the part of the target changed.
PixelArea FillCellWithGlyph(const PixelTarget& target, const PixelArea& cell, uint32_t backColour,
                            const FT_Bitmap& bitmap, int32_t left, int32_t top, uint32_t textColour) {
  const Span rows = Clip(cell.top, cell.bottom, target.height);
  const Span columns = Clip(cell.left, cell.right, target.width);
  if (rows.begin >= rows.end || columns.begin >= columns.end) return {};
  // Clamping splits a row into background, glyph and background, and glyphEnd cannot fall below
  // glyphBegin. A cell over columns 5 to 17 with a glyph at 6, 10 wide, gives runs of 1, 10 and 1
  // pixels.
  const int32_t glyphBegin = std::clamp(left, columns.begin, columns.end);
  const int32_t glyphEnd = std::clamp(left + static_cast<int32_t>(bitmap.width), glyphBegin, columns.end);
  const int64_t linePitch = bitmap.pitch >= 0 ? bitmap.pitch : -int64_t{bitmap.pitch};
  for (int32_t row = rows.begin; row < rows.end; ++row) {
    uint8_t* pixels = PixelAt(target, columns.begin, row);
    if (row < top || row >= top + static_cast<int32_t>(bitmap.rows) || glyphBegin >= glyphEnd) {
      FillPixels(pixels, columns.end - columns.begin, backColour);
      continue;
    }
    const int64_t line = bitmap.pitch >= 0 ? row - top : static_cast<int64_t>(bitmap.rows) - 1 - (row - top);
    FillPixels(pixels, glyphBegin - columns.begin, backColour);
    BlendCoverageRowOver(PixelAt(target, glyphBegin, row),
                         bitmap.buffer + line * linePitch + (glyphBegin - left), glyphEnd - glyphBegin,
                         textColour, backColour);
    FillPixels(PixelAt(target, glyphEnd, row), columns.end - glyphEnd, backColour);
  }
  return {columns.begin, rows.begin, columns.end, rows.end};
}

// Control characters (a line feed, a tab) have no glyph: the face would draw its missing-glyph box.
bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace

// Answers for kLogPixelsY alone; another index gives 0. The context is not looked at, so null will
// do.
int32_t GetDeviceCaps(DrawingContext*, int32_t index) {
  return index == kLogPixelsY ? kScreenDpi : 0;
}

// Works on magnitudes and puts the sign back afterwards, so halves round away from zero: 3 * 1 /
// -2 is (3 + 1) / 2 = 2, then -2. The 64-bit product cannot overflow. A zero denominator or a
// result outside int32_t gives -1, which a caller cannot tell from a true -1.
int32_t MulDivRounded(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t{number} * numerator;
  const uint64_t magnitude =
      product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  const uint64_t divisor = denominator < 0 ? 0 - static_cast<uint64_t>(int64_t{denominator}) : denominator;
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t result = negative ? -static_cast<int64_t>(quotient) : static_cast<int64_t>(quotient);
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(result);
}

DrawingContext* CreateCompatibleDC(DrawingContext*) {
  return new DrawingContext;
}

bool DeleteDC(DrawingContext* context) {
  if (context == nullptr || context->isSurface) return false;
  // Deselecting first lowers the font's count and clears the bitmap's selectedInto. Otherwise
  // DeleteFont and DeleteBitmap would go on refusing them, and the bitmap would point to a freed
  // context.
  SelectFont(context, nullptr);
  SelectBitmap(context, nullptr);
  delete context;
  return true;
}

FontObject* CreateFontW(const FontRequest& request) {
  return OpenFontFace(request);
}

bool DeleteFont(FontObject* font) {
  if (font == nullptr || font->selections > 0) return false;
  CloseFontFace(font);
  return true;
}

std::string FontFamilyName(const FontObject* font) {
  return font != nullptr ? font->family : std::string();
}

bool FontCreationSpoke(const FontObject* font) {
  return font != nullptr && font->toldOfSubstitute;
}

// Returns a zeroed bitmap that the caller frees with DeleteBitmap, or null for an empty or
// oversized one. *bits is cleared first, so a failed call leaves no stale pointer there. The size
// is multiplied in 64 bits: 2^20 by 2^20 is 2^40 pixels, above the limit of 2^26.
BitmapObject* CreateDIBSection(int32_t width, int32_t height, bool bottomUp, uint8_t** bits) {
  if (bits != nullptr) *bits = nullptr;
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxBitmapPixels) return nullptr;
  auto* bitmap = new BitmapObject;
  bitmap->pixels.assign(static_cast<size_t>(width) * height * kBytesPerPixel, 0);
  bitmap->target = {bitmap->pixels.data(), width, height, width * kBytesPerPixel, bottomUp};
  if (bits != nullptr) *bits = bitmap->pixels.data();
  return bitmap;
}

bool DeleteBitmap(BitmapObject* bitmap) {
  if (bitmap == nullptr || bitmap->selectedInto != nullptr) return false;
  delete bitmap;
  return true;
}

FontObject* SelectFont(DrawingContext* context, FontObject* font) {
  if (context == nullptr) return nullptr;
  FontObject* previous = context->font;
  // Lowering the old count before raising the new one leaves the count unchanged when the same
  // font is selected again.
  if (previous != nullptr) --previous->selections;
  if (font != nullptr) ++font->selections;
  context->font = font;
  return previous;
}

// A surface keeps its own target, so it takes no bitmap. Null means a refusal as well as "nothing
// was selected before"; a refusal changes nothing.
BitmapObject* SelectBitmap(DrawingContext* context, BitmapObject* bitmap) {
  if (context == nullptr || context->isSurface) return nullptr;
  if (bitmap != nullptr && bitmap->selectedInto != nullptr && bitmap->selectedInto != context) return nullptr;
  BitmapObject* previous = context->bitmap;
  // This must come before selectedInto is set below: when the bitmap already selected is selected
  // again, it would otherwise end up marked as free.
  if (previous != nullptr) previous->selectedInto = nullptr;
  context->bitmap = bitmap;
  if (bitmap != nullptr) {
    bitmap->selectedInto = context;
    context->target = bitmap->target;
  } else {
    context->target = {};
  }
  return previous;
}

uint32_t SetTextColor(DrawingContext* context, uint32_t colour) {
  if (context == nullptr) return 0;
  // The top byte is dropped, and the former colour is returned so that a caller can restore it.
  return std::exchange(context->textColour, colour & 0x00FFFFFF);
}

uint32_t SetBkColor(DrawingContext* context, uint32_t colour) {
  if (context == nullptr) return 0;
  return std::exchange(context->backColour, colour & 0x00FFFFFF);
}

int32_t SetMapMode(DrawingContext* context, int32_t mode) {
  // Mode 1, one pixel per unit, is the one mode supported; 0 reports failure.
  if (context == nullptr || mode != 1) return 0;
  return std::exchange(context->mapMode, mode);
}

bool GetTextMetricsW(DrawingContext* context, TextMetrics* metrics) {
  if (context == nullptr || context->font == nullptr || metrics == nullptr) return false;
  *metrics = context->font->metrics;
  return true;
}

bool GetCharAdvance(DrawingContext* context, char32_t cp, int32_t* advance) {
  if (context == nullptr || context->font == nullptr || advance == nullptr) return false;
  if (IsControl(cp)) {
    *advance = 0;
    return true;
  }
  const FontGlyph& glyph = GlyphOf(context->font, cp);
  // On failure *advance keeps what the caller had in it.
  if (!glyph.loaded) return false;
  *advance = glyph.advance;
  return true;
}

// Here (x, y) is the top-left corner of the first cell, not a point on the baseline. The first
// pass measures the run, the second draws it. Characters without a loaded glyph are skipped in
// both, so the background width and the pen agree. An empty text succeeds.
bool TextOutW(DrawingContext* context, int32_t x, int32_t y, std::u16string_view text) {
  if (!HasPixels(context) || context->font == nullptr) return false;
  FontObject* font = context->font;

  // last is used below only when there was a single character, so no further GlyphOf call comes
  // between taking the pointer and using it.
  int32_t width = 0;
  int32_t characters = 0;
  const FontGlyph* last = nullptr;  // the last character's glyph, when it has one
  for (size_t i = 0; i < text.size(); ++characters) {
    const char32_t cp = NextCodePoint(text, &i);
    last = IsControl(cp) ? nullptr : &GlyphOf(font, cp);
    if (last != nullptr && !last->loaded) last = nullptr;
    if (last != nullptr) width += last->advance;
  }
  // With an ascent of 21, a cell at y = 3 has its baseline at row 24. A glyph's top is measured
  // upwards from there, hence the subtraction.
  const int32_t baseline = y + font->metrics.tmAscent;
  // One character on an opaque background, as the game draws: its cell and glyph in one pass when
  // the glyph lies inside the cell.
  if (characters == 1 && last != nullptr && context->opaqueBackground) {
    const PixelArea cell{x, y, x + width, y + font->metrics.tmHeight};
    const int32_t left = x + last->left, top = baseline - last->top;
    if (last->rendered && GlyphInsideCell(cell, last->bitmap, left, top)) {
      MarkDrawn(context, FillCellWithGlyph(context->target, cell, context->backColour, last->bitmap, left,
                                           top, context->textColour));
    } else {
      // The part of a glyph that reaches outside its cell must blend with the picture around it,
      // so the cell is filled first and the glyph laid over it.
      FillSolidRect(context, cell.left, cell.top, cell.right, cell.bottom, context->backColour);
      if (last->rendered)
        MarkDrawn(context, BlendGlyph(context->target, last->bitmap, left, top, context->textColour));
    }
    return true;
  }
  // The background goes first over the whole run, so that no glyph is cut by its neighbour's cell.
  if (context->opaqueBackground) {
    FillSolidRect(context, x, y, x + width, y + font->metrics.tmHeight, context->backColour);
  }

  int32_t pen = x;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, &i);
    if (IsControl(cp)) continue;
    const FontGlyph& glyph = GlyphOf(font, cp);
    if (!glyph.loaded) continue;  // no glyph, no room
    if (glyph.rendered) {
      MarkDrawn(context, BlendGlyph(context->target, glyph.bitmap, pen + glyph.left, baseline - glyph.top,
                                    context->textColour));
    }
    // The pen moves even when the glyph has no bitmap, since such a glyph still takes its room.
    pen += glyph.advance;
  }
  return true;
}
