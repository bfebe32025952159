// The font objects of the text rasterizer: a face found through fontconfig, loaded by FreeType at one
// pixel size, with the cell metrics the game's layouts rely on.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text_raster.h"

// A font file mapped into memory, read by FreeType in place.
struct MappedFontFile {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

struct FontObject {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  MappedFontFile mapping;  // the face's file, mapped while the face lives
  std::string family;      // the face taken, as fontconfig names it
  std::string file;
  TextMetrics metrics{};
  int32_t selections = 0;         // contexts it is selected into; a selected font is not deleted
  bool toldOfSubstitute = false;  // finding it wrote to the debugger output or told the player
};

// The face for request: fontconfig's match for the face name in Japanese, or, when that face lacks
// kana or kanji, the first face that has them (the debugger output names it). Null when no face loads
// or the height asks for an unreasonable size.
FontObject* OpenFontFace(const FontRequest& request);
void CloseFontFace(FontObject* font);

// Loads the glyph of code point cp, hinted, outline only. False when the face cannot load it.
bool LoadFontGlyph(FontObject* font, char32_t cp);
// The pen advance of the glyph last loaded, in whole pixels.
int32_t LoadedGlyphAdvance(const FontObject* font);
