// Glyph cache files as a font finds them in the user's cache folder: the input is the whole file.
// Whatever its bytes, opening it, reading glyphs from it and writing it anew with one glyph more must
// end cleanly; every glyph read must hold the pixels its bitmap claims, and the glyph written must be
// read back. The seeds are files written by WriteGlyphCacheFile for FuzzKey.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "fuzz/fuzz_target.h"
#include "tests/support/glyph_fixture.h"
#include "tests/support/temp_folder.h"
#include "text/freetype/font_face.h"
#include "text/freetype/glyph_cache_file.h"

namespace {

namespace fs = std::filesystem;

GlyphCacheKey FuzzKey() {
  GlyphCacheKey key;
  key.fontFile = "/usr/share/fonts/fuzz/fuzz.ttf";
  key.fontFileSize = 123456;
  key.fontFileModified = 1700000000000000000;
  key.emSize64 = 24 * 64;
  key.freeTypeMajor = 2;
  key.freeTypeMinor = 12;
  key.freeTypePatch = 1;
  return key;
}

// The characters the seeds hold (A, あ, B loaded but not drawn, 工 lacking, a space), and some they do not.
constexpr char32_t kAsked[] = U"AaあんB工 \U0010FFFF";

void CheckWhole(const FontGlyph& glyph) {
  if (!glyph.rendered) return;
  const size_t rows = glyph.bitmap.rows, pitch = static_cast<size_t>(std::abs(glyph.bitmap.pitch));
  if (rows * pitch > glyph.pixels.size() || glyph.bitmap.width > pitch) std::abort();
  if (!glyph.pixels.empty() && glyph.bitmap.buffer != glyph.pixels.data()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WorkingFolder folder;
  const fs::path path = folder.Root() / "fuzz.glyphs";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  const GlyphCacheKey key = FuzzKey();
  GlyphCacheFile file = OpenGlyphCacheFile(path, key);
  for (char32_t cp : std::u32string_view(kAsked)) {
    FontGlyph glyph;
    if (ReadCachedGlyph(file, cp, glyph)) CheckWhole(glyph);
  }
  CloseGlyphCacheFile(file);

  std::unordered_map<char32_t, FontGlyph> added;
  added[U'ん'] = GreyGlyph(3, 3, 2);
  if (!WriteGlyphCacheFile(path, key, added)) std::abort();
  GlyphCacheFile again = OpenGlyphCacheFile(path, key);
  FontGlyph back;
  if (!ReadCachedGlyph(again, U'ん', back) || back.pixels != added[U'ん'].pixels) std::abort();
  CloseGlyphCacheFile(again);
  return 0;
}
