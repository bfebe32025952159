// The text rasterizer in the role of the system's 2D text services: memory drawing contexts, fonts
// found through fontconfig and drawn by FreeType, 32-bit bottom-up bitmaps, solid fills, one-character
// text output with an opaque background, and the blit of a whole context onto another.
//
// Implemented: what the game's text renderer calls, with grey-scale anti-aliasing whose coverage is
// written as equal blue, green and red with alpha byte 0. Missing: every other drawing call, map mode
// other than 1 (one unit per pixel), raster operations other than a copy, underline, strike-out,
// escapement, and bold or italic synthesis (the face fontconfig finds is drawn as it is).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/drawing_context.h"

// The font creation arguments, as the game passes them.
struct FontRequest {
  int32_t height = 0;  // negative: character height in pixels; positive: cell height
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charset = 1;
  uint8_t outputPrecision = 7;
  uint8_t clipPrecision = 0;
  uint8_t quality = 5;
  uint8_t pitchAndFamily = 0;
  std::u16string faceName;

  bool operator==(const FontRequest&) const = default;
};

struct TextMetrics {
  int32_t tmHeight = 0;  // the cell height and the line height
  int32_t tmAscent = 0;
  int32_t tmDescent = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;  // the cell width
};

constexpr int32_t kLogPixelsY = 90;  // GetDeviceCaps index of the vertical resolution
constexpr uint32_t kSrcCopy = 0x00CC0020;

// The screen's dots per inch for kLogPixelsY (96); 0 for other indices.
int32_t GetDeviceCaps(DrawingContext* context, int32_t index);
// number * numerator / denominator rounded half away from zero; -1 when denominator is 0 or the result
// does not fit in 32 bits. (The system's MulDiv, under a name of our own: the Windows backend calls
// the system's.)
int32_t MulDivRounded(int32_t number, int32_t numerator, int32_t denominator);

// A memory context compatible with the screen (source ignored). Null on failure.
DrawingContext* CreateCompatibleDC(DrawingContext* source);
bool DeleteDC(DrawingContext* context);

// Finds the face through fontconfig for Japanese text ("MS Gothic" is matched by a face with the same
// metrics); a face that cannot draw Japanese is replaced by one that can, and the debugger output
// names the face taken. A negative height is the em size in pixels, split into ascent and descent
// by the face's horizontal header; tmMaxCharWidth is the advance of a full-width kana. Null when no
// face at all can be loaded or the height is beyond 4096 pixels.
FontObject* CreateFontW(const FontRequest& request);
// False (and nothing deleted) while the font is selected into a context.
bool DeleteFont(FontObject* font);
// The family name of the face a font draws with ("IPAGothic"); empty for null.
std::string FontFamilyName(const FontObject* font);
// Whether creating the font wrote to the debugger output or told the player of a substitute face.
bool FontCreationSpoke(const FontObject* font);

// A width x height DIB section, 32 bits per pixel; bottomUp as a positive height asks. *bits receives
// the pixel memory, zero-filled. Null on failure.
BitmapObject* CreateDIBSection(int32_t width, int32_t height, bool bottomUp, uint8_t** bits);
// False (and nothing deleted) while the bitmap is selected into a context.
bool DeleteBitmap(BitmapObject* bitmap);

// Select a font or bitmap into a context; each returns the one selected before (null at first).
// Null deselects. A bitmap is selected into one context at a time: selecting it into a second one
// fails, returns null and changes nothing. A deleted context leaves its objects free to delete.
FontObject* SelectFont(DrawingContext* context, FontObject* font);
BitmapObject* SelectBitmap(DrawingContext* context, BitmapObject* bitmap);

uint32_t SetTextColor(DrawingContext* context, uint32_t colour);  // 0x00BBGGRR; returns the previous
uint32_t SetBkColor(DrawingContext* context, uint32_t colour);
// Returns the previous mode; 0, changing nothing, for any mode but 1.
int32_t SetMapMode(DrawingContext* context, int32_t mode);
bool GetTextMetricsW(DrawingContext* context, TextMetrics* metrics);

// Fills [left, right) x [top, bottom) with a solid colour (0x00BBGGRR), alpha bytes 0.
bool FillSolidRect(DrawingContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint32_t colour);

// Draws text with its cell's top-left corner at (x, y): the background colour over the whole cell
// (advance by tmHeight) when the background is opaque, then the glyphs on the baseline (y + tmAscent)
// in the text colour, coverage blended per channel; alpha bytes become 0. Clipped to the target.
// Control characters (below U+0020, U+007F to U+009F) draw nothing and take no room.
// False without a font or pixels.
bool TextOutW(DrawingContext* context, int32_t x, int32_t y, std::u16string_view text);
// The pen advance of one character in the selected font, in pixels; false without a font.
bool GetCharAdvance(DrawingContext* context, char32_t cp, int32_t* advance);

// Copies width x height pixels, alpha bytes included, from source (sx, sy) to destination (dx, dy);
// both in picture coordinates (row 0 at the top), whatever the memory orders. The part outside either
// picture is left out. False for a raster operation other than kSrcCopy or a context without pixels.
bool BitBlt(DrawingContext* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
            DrawingContext* source, int32_t sx, int32_t sy, uint32_t rop);
