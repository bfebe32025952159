// A font's glyphs kept on disk between runs, so that the first frame of a screen full of characters
// costs no hinting or rasterising: one file per face and size in the user's cache folder, written when
// a font that made new glyphs closes and read back, glyph by glyph, by the next font of that face and
// size. The file is outside input: anything in it that does not check out is ignored, and the glyph
// comes from FreeType as it would without a cache.
//
// The file, in the machine's byte order:
//   header   magic, format version, the key's numbers, the lengths of its two strings, the record
//            count, then the font file's path and FreeType's properties
//   table    one entry per record, by increasing code point: code point, offset, length
//   records  each: crc32 of the rest, code point, the glyph's fields, its rows of pixels
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

struct FontGlyph;

// What the stored glyphs depend on: a file made for another key holds nothing usable.
struct GlyphCacheKey {
  std::string fontFile;  // the font file's path
  int64_t fontFileSize = 0;
  int64_t fontFileModified = 0;  // its modification time, in nanoseconds
  int64_t faceIndex = 0;
  int64_t emSize64 = 0;  // the em in 1/64 pixel
  int32_t loadFlags = 0;
  int32_t renderMode = 0;
  int32_t freeTypeMajor = 0, freeTypeMinor = 0, freeTypePatch = 0;
  std::string freeTypeProperties;  // FREETYPE_PROPERTIES, which can change the hinting
};

// The most glyphs a file holds. A game's texts use far fewer characters; once a file is full, the
// glyphs it has stay and new ones are no longer added.
inline constexpr uint32_t kMaxCachedGlyphs = 4096;

// A cache file read into memory: another game (or a full disk, or the player) may cut or rewrite the
// file while the font is open, which a mapping of it would not survive. Empty when there is none, or
// when its header is not one for the key or its table does not fit in it.
struct GlyphCacheFile {
  std::vector<uint8_t> bytes;
  uint32_t records = 0;
  size_t tableOffset = 0;
};

// The file's name for key: the font file's name (less its extension), the face index, the em size and
// a hash of the font file's path and the loading, so that two faces or sizes never share a file. The
// rest of the key (the font file's time and size, FreeType's version and properties, the format) is
// checked in the
// header: a file left by another version is replaced.
std::string GlyphCacheFileName(const GlyphCacheKey& key);

// Reads the file at path when it is a cache file for key, else gives an empty one. Only the header is
// checked here: each record is checked when it is first asked for.
GlyphCacheFile OpenGlyphCacheFile(const std::filesystem::path& path, const GlyphCacheKey& key);
void CloseGlyphCacheFile(GlyphCacheFile& file);

// Fills glyph with the record of code point cp. False, with glyph untouched, when the file has no
// record of it or the record is damaged.
bool ReadCachedGlyph(const GlyphCacheFile& file, char32_t cp, FontGlyph& glyph);

// Writes the file at path anew, atomically (a temporary file in the same folder renamed over it): the
// valid records of the file there now, if it is one for key, with glyphs added, up to kMaxCachedGlyphs.
// Makes the folder when missing. False when it could not; the file there, if any, is left whole.
bool WriteGlyphCacheFile(const std::filesystem::path& path, const GlyphCacheKey& key,
                         const std::unordered_map<char32_t, FontGlyph>& glyphs);
