// The text rasterizer in the role of the system's 2D text services: memory drawing contexts, fonts
// found through fontconfig and drawn by FreeType, 32-bit bottom-up bitmaps, solid fills, one-character
// text output with an opaque background, and the blit of a whole context onto another.
//
// Implemented: what the game's text renderer calls, with grey-scale anti-aliasing whose coverage is
// written as equal blue, green and red with alpha byte 0. Missing: every other drawing call, map mode
// other than 1 (one unit per pixel), transparent background mode, raster operations other than a copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drawing_context.h"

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
// number * numerator / denominator rounded half away from zero; -1 when denominator is 0.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// A memory context compatible with the screen (source ignored). Null on failure.
DrawingContext* CreateCompatibleDC(DrawingContext* source);
bool DeleteDC(DrawingContext* context);

// Finds the face through fontconfig for Japanese text ("MS Gothic" is matched by a face with the same
// metrics); a face that cannot draw Japanese is replaced by one that can, and the debugger output
// names the face taken. Null when no face at all can be loaded.
FontObject* CreateFontW(const FontRequest& request);
bool DeleteFont(FontObject* font);

// A width x height DIB section, 32 bits per pixel; bottomUp as a positive height asks. *bits receives
// the pixel memory, zero-filled. Null on failure.
BitmapObject* CreateDIBSection(int32_t width, int32_t height, bool bottomUp, uint8_t** bits);
bool DeleteBitmap(BitmapObject* bitmap);

// Select a font or bitmap into a context; each returns the one selected before (null at first).
FontObject* SelectFont(DrawingContext* context, FontObject* font);
BitmapObject* SelectBitmap(DrawingContext* context, BitmapObject* bitmap);

uint32_t SetTextColor(DrawingContext* context, uint32_t colour);  // 0x00BBGGRR; returns the previous
uint32_t SetBkColor(DrawingContext* context, uint32_t colour);
int32_t SetMapMode(DrawingContext* context, int32_t mode);
bool GetTextMetricsW(DrawingContext* context, TextMetrics* metrics);

// Fills [left, right) x [top, bottom) with a solid colour (0x00BBGGRR), alpha bytes 0.
bool FillSolidRect(DrawingContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour);

// Draws text with its cell's top-left corner at (x, y): the background colour over the whole cell
// (advance by tmHeight), then the glyphs in the text colour, coverage blended per channel.
bool TextOutW(DrawingContext* context, int32_t x, int32_t y, std::u16string_view text);

// Copies width x height pixels, alpha bytes included, from source (sx, sy) to destination (dx, dy);
// both in picture coordinates (row 0 at the top), whatever the memory orders.
bool BitBlt(DrawingContext* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
            DrawingContext* source, int32_t sx, int32_t sy, uint32_t rop);
