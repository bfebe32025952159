// The font objects of the text rasterizer: a face found through fontconfig, loaded by FreeType at one
// pixel size, with the cell metrics the game's layouts rely on.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/freetype/glyph_cache_file.h"
#include "text/text_raster.h"

// A font file mapped into memory, read by FreeType in place.
struct MappedFontFile {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  int64_t modified = 0;  // the file's modification time, in nanoseconds
};

// One character's glyph as the face draws it at the font's size: loaded hinted, then rendered in 256
// levels of grey. The font keeps each one it made, so that drawing a character again (as every glyph
// sheet made anew after a device reset does) costs no hinting or rasterising: the same face at the
// same size gives the same pixels. A glyph read from the glyph cache file is that same output, kept
// by an earlier run.
struct FontGlyph {
  bool loaded = false;        // the face has the character and could load it
  int32_t advance = 0;        // pen advance in whole pixels
  bool rendered = false;      // bitmap holds its grey pixels
  int32_t left = 0, top = 0;  // the bitmap's corner from the pen position and the baseline, y up
  FT_Bitmap bitmap{};         // its buffer points into pixels
  std::vector<uint8_t> pixels;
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
  int64_t emSize64 = 0;           // the size set, in 1/64 pixel
  std::unordered_map<char32_t, FontGlyph> glyphs;  // every glyph made so far, by code point
  // The glyphs earlier runs made at this face and size, and the file's path and key for writing them
  // back with this run's (path empty: no cache folder).
  std::filesystem::path cachePath;
  GlyphCacheKey cacheKey;
  GlyphCacheFile cacheFile;
  int32_t glyphsFromFreeType = 0;  // glyphs of glyphs hinted and rendered here, not read from the file
};

// The face for request: fontconfig's match for the face name in Japanese, or, when that face lacks
// kana or kanji, the first face that has them (the debugger output names it). Null when no face loads
// or the height asks for an unreasonable size.
FontObject* OpenFontFace(const FontRequest& request);
void CloseFontFace(FontObject* font);

// The glyph of code point cp, made the first time it is asked for: read from the font's glyph cache
// file when it holds a sound record of it, else by FreeType. Closing a font that made glyphs with
// FreeType writes them into the file.
const FontGlyph& GlyphOf(FontObject* font, char32_t cp);

// Loads the glyph of code point cp, hinted, outline only. False when the face cannot load it.
bool LoadFontGlyph(FontObject* font, char32_t cp);
// The pen advance of the glyph last loaded, in whole pixels.
int32_t LoadedGlyphAdvance(const FontObject* font);
