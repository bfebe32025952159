#include "text/freetype/font_face.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>

#include "os/posix/user_folders.h"
#include "os/system_services.h"
#include "os/utf.h"

namespace {

// A face counts as able to draw Japanese when it has both a kana and a kanji.
constexpr char32_t kJapaneseProbes[] = {U'\u3042', U'\u6F22'};
// The largest character height accepted, in pixels; beyond it glyph bitmaps become absurd.
constexpr int32_t kMaxEmPixels = 4096;
// A height of 0 asks for the default size.
constexpr int32_t kDefaultEmPixels = 16;
// How glyphs are loaded and rendered: hinted outlines (never a face's own bitmaps) in 256 greys.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
constexpr FT_Render_Mode kGlyphRenderMode = FT_RENDER_MODE_NORMAL;

// What a player is told when the text cannot be drawn as it should.
constexpr char kNoFontLine[] =
    "no font found: the game's text cannot be drawn (install fonts-ipafont-gothic)";
constexpr char kNoJapaneseFontLine[] =
    "no font that can draw Japanese found: the text shows as boxes (install fonts-ipafont-gothic)";
// The same in a message box, in English: the box may have no font for Japanese either.
constexpr char16_t kNoFontBox[] =
    u"No font was found, so the game's text cannot be drawn.\n\n"
    u"Install the package fonts-ipafont-gothic (sudo apt install fonts-ipafont-gothic) and start the game "
    u"again.";
constexpr char16_t kNoJapaneseFontBox[] =
    u"No font that can draw Japanese was found, so the game's text shows as boxes.\n\n"
    u"Install the package fonts-ipafont-gothic (sudo apt install fonts-ipafont-gothic) and start the game "
    u"again.";

bool CoversJapanese(FT_Face face) {
  for (char32_t cp : kJapaneseProbes) {
    if (FT_Get_Char_Index(face, cp) == 0) return false;
  }
  return true;
}

bool PatternCoversJapanese(FcPattern* pattern) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
  for (char32_t cp : kJapaneseProbes) {
    if (!FcCharSetHasChar(chars, cp)) return false;
  }
  return true;
}

std::string PatternString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

// The whole file mapped with its page table entries made up front: FreeType reads each glyph from
// wherever it lies in a font of several megabytes, and mapping the pages lazily would cost a page
// fault on the first frame that shows a character from a part of the file not read before.
MappedFontFile MapFontFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat status {};
  MappedFontFile mapping;
  if (::fstat(fd, &status) == 0 && status.st_size > 0) {
    const auto size = static_cast<size_t>(status.st_size);
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    const int64_t modified = int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
    if (bytes != MAP_FAILED) mapping = {static_cast<const uint8_t*>(bytes), size, modified};
  }
  ::close(fd);
  return mapping;
}

void UnmapFontFile(MappedFontFile& mapping) {
  if (mapping.bytes != nullptr) ::munmap(const_cast<uint8_t*>(mapping.bytes), mapping.size);
  mapping = {};
}

// Loads the scalable face a fontconfig pattern names into font (replacing none). False if it cannot.
bool LoadPatternFace(FontObject* font, FcPattern* pattern) {
  const std::string file = PatternString(pattern, FC_FILE);
  if (file.empty()) return false;
  int index = 0;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  MappedFontFile mapping = MapFontFile(file);
  if (mapping.bytes == nullptr) return false;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(font->library, mapping.bytes, static_cast<FT_Long>(mapping.size), index, &face) !=
      0) {
    UnmapFontFile(mapping);
    return false;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    UnmapFontFile(mapping);
    return false;
  }
  font->face = face;
  font->mapping = mapping;
  font->file = file;
  font->family = PatternString(pattern, FC_FAMILY);
  if (font->family.empty()) font->family = face->family_name != nullptr ? face->family_name : file;
  return true;
}

void DropFace(FontObject* font) {
  if (font->face != nullptr) FT_Done_Face(font->face);
  font->face = nullptr;
  UnmapFontFile(font->mapping);
}

FcPattern* RequestPattern(const FontRequest& request) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  const std::string family = Utf16ToUtf8(request.faceName);
  if (!family.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  const int weight = request.weight > 0 ? request.weight : 400;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, request.italic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// Takes the best-ranked face that has kana and kanji, for a match that has none.
bool LoadJapaneseFallback(FontObject* font, FcPattern* request) {
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(nullptr, request, FcFalse, nullptr, &result);
  if (sorted == nullptr) return false;
  bool found = false;
  for (int i = 0; i < sorted->nfont && !found; ++i) {
    if (!PatternCoversJapanese(sorted->fonts[i])) continue;
    if (!LoadPatternFace(font, sorted->fonts[i])) continue;
    found = CoversJapanese(font->face);
    if (!found) DropFace(font);
  }
  FcFontSetDestroy(sorted);
  return found;
}

// Finds the face: fontconfig's match, replaced when it cannot draw Japanese.
bool FindFace(FontObject* font, const FontRequest& request) {
  FcPattern* pattern = RequestPattern(request);
  if (pattern == nullptr) return false;
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    LoadPatternFace(font, match);
    FcPatternDestroy(match);
  }
  if (font->face == nullptr || !CoversJapanese(font->face)) {
    const std::string matched = font->family;
    FontObject fallback;
    fallback.library = font->library;
    if (LoadJapaneseFallback(&fallback, pattern)) {
      DropFace(font);
      font->face = fallback.face;
      font->mapping = fallback.mapping;
      font->family = fallback.family;
      font->file = fallback.file;
      font->toldOfSubstitute = true;
      WriteDebugOutput(u"Font \"" + request.faceName + u"\": " +
                       (matched.empty() ? std::u16string(u"no face found")
                                        : Utf8ToUtf16(matched) + u" cannot draw Japanese") +
                       u"; using " + Utf8ToUtf16(font->family) + u"\n");
    } else if (font->face != nullptr) {
      font->toldOfSubstitute = true;
      WriteDebugOutput(u"Font \"" + request.faceName + u"\": no face can draw Japanese; using " +
                       Utf8ToUtf16(font->family) + u"\n");
      TellPlayerInAMessageBox(kNoJapaneseFontLine, kNoJapaneseFontBox);
    }
  }
  if (font->face == nullptr) TellPlayerInAMessageBox(kNoFontLine, kNoFontBox);
  FcPatternDestroy(pattern);
  return font->face != nullptr;
}

int32_t RoundToPixels(double value) {
  return static_cast<int32_t>(std::lround(value));
}

// The em size in 1/64 pixel for the requested height: a negative height is the character height (the
// em), a positive one the cell height (ascender plus descender).
int64_t EmSize64(FT_Face face, int32_t height) {
  if (height == 0) return int64_t{kDefaultEmPixels} * 64;
  if (height < 0) return -int64_t{height} * 64;
  const int64_t cell = int64_t{face->ascender} - face->descender;
  if (cell <= 0) return int64_t{height} * 64;
  return (int64_t{height} * 64 * face->units_per_EM + cell / 2) / cell;
}

// The cell is the em box split at the baseline by the horizontal header's ascender and descender, each
// rounded to whole pixels; the cell width is the advance of a full-width kana.
bool SetSizeAndMetrics(FontObject* font, int32_t height) {
  FT_Face face = font->face;
  const int64_t em64 = EmSize64(face, height);
  if (em64 < 64 || em64 > int64_t{kMaxEmPixels} * 64) return false;
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(em64), 72, 72) != 0) return false;
  font->emSize64 = em64;
  const double scale = static_cast<double>(em64) / 64.0 / face->units_per_EM;
  TextMetrics& m = font->metrics;
  m.tmAscent = RoundToPixels(face->ascender * scale);
  m.tmDescent = RoundToPixels(-face->descender * scale);
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmMaxCharWidth = RoundToPixels(face->max_advance_width * scale);
  if (FT_Get_Char_Index(face, kJapaneseProbes[0]) != 0 && LoadFontGlyph(font, kJapaneseProbes[0])) {
    m.tmMaxCharWidth = LoadedGlyphAdvance(font);
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->xAvgCharWidth > 0) {
    m.tmAveCharWidth = RoundToPixels(os2->xAvgCharWidth * scale);
  } else if (LoadFontGlyph(font, U'x')) {
    m.tmAveCharWidth = LoadedGlyphAdvance(font);
  }
  return true;
}

// Finds the glyph cache file of the font's face and size in the user's cache folder and reads it.
// Without a cache folder, or with a file of another key, the font starts with no cached glyphs. A
// folder that others could write into (or that is someone else's) is not used at all: what another
// user put there would be drawn as the game's text.
void OpenGlyphCache(FontObject* font) {
  const std::filesystem::path folder = CacheFolderOfThisProgram();
  std::error_code error;
  if (folder.empty() || (std::filesystem::exists(folder, error) && !FolderIsTheUsersOwn(folder))) return;
  GlyphCacheKey& key = font->cacheKey;
  key.fontFile = font->file;
  key.fontFileSize = static_cast<int64_t>(font->mapping.size);
  key.fontFileModified = font->mapping.modified;
  key.faceIndex = font->face->face_index;
  key.emSize64 = font->emSize64;
  key.loadFlags = kGlyphLoadFlags;
  key.renderMode = kGlyphRenderMode;
  FT_Library_Version(font->library, &key.freeTypeMajor, &key.freeTypeMinor, &key.freeTypePatch);
  if (const char* properties = std::getenv("FREETYPE_PROPERTIES")) key.freeTypeProperties = properties;
  font->cachePath = folder / GlyphCacheFileName(key);
  font->cacheFile = OpenGlyphCacheFile(font->cachePath, key);
}

}  // namespace

FontObject* OpenFontFace(const FontRequest& request) {
  auto* font = new FontObject;
  if (FT_Init_FreeType(&font->library) != 0) {
    delete font;
    return nullptr;
  }
  if (!FindFace(font, request) || !SetSizeAndMetrics(font, request.height)) {
    CloseFontFace(font);
    return nullptr;
  }
  OpenGlyphCache(font);
  return font;
}

void CloseFontFace(FontObject* font) {
  if (font == nullptr) return;
  // A cache that cannot be written costs the next run FreeType's work, nothing more: not told.
  if (font->glyphsFromFreeType > 0 && !font->cachePath.empty()) {
    WriteGlyphCacheFile(font->cachePath, font->cacheKey, font->glyphs);
  }
  CloseGlyphCacheFile(font->cacheFile);
  DropFace(font);
  if (font->library != nullptr) FT_Done_FreeType(font->library);
  delete font;
}

bool LoadFontGlyph(FontObject* font, char32_t cp) {
  const FT_UInt index = FT_Get_Char_Index(font->face, cp);
  return FT_Load_Glyph(font->face, index, kGlyphLoadFlags) == 0;
}

int32_t LoadedGlyphAdvance(const FontObject* font) {
  return static_cast<int32_t>((font->face->glyph->advance.x + 32) >> 6);
}

const FontGlyph& GlyphOf(FontObject* font, char32_t cp) {
  auto [at, added] = font->glyphs.try_emplace(cp);
  FontGlyph& glyph = at->second;
  if (!added || ReadCachedGlyph(font->cacheFile, cp, glyph)) return glyph;
  ++font->glyphsFromFreeType;
  glyph.loaded = LoadFontGlyph(font, cp);
  if (!glyph.loaded) return glyph;
  glyph.advance = LoadedGlyphAdvance(font);
  FT_GlyphSlot slot = font->face->glyph;
  if (FT_Render_Glyph(slot, kGlyphRenderMode) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    return glyph;
  glyph.rendered = true;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.bitmap = slot->bitmap;
  // The rows as FreeType laid them out, whichever way its pitch runs.
  const size_t bytes =
      static_cast<size_t>(slot->bitmap.rows) * static_cast<size_t>(std::abs(slot->bitmap.pitch));
  glyph.pixels.assign(slot->bitmap.buffer, slot->bitmap.buffer + bytes);
  glyph.bitmap.buffer = glyph.pixels.data();
  return glyph;
}
