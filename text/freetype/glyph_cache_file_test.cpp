#include "text/freetype/glyph_cache_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "os/system_services.h"
#include "tests/support/file_contents.h"
#include "tests/support/glyph_fixture.h"
#include "tests/support/temp_folder.h"
#include "text/freetype/font_face.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Kana, kanji, ASCII, a space (a glyph with no pixels) and an emoji the face lacks, each once.
constexpr char32_t kText[] = U"こもれびや工房の品物ABCxyz 1!?\U0001F600";
constexpr std::u32string_view kChars(kText);

// Where the cache file lays out its header, table and records.
constexpr size_t kPathLengthAt = 64;
constexpr size_t kPropertiesLengthAt = 68;
constexpr size_t kRecordCountAt = 72;
constexpr size_t kPathAt = 76;
constexpr size_t kTableEntrySize = 12;
constexpr size_t kRecordAdvanceAt = 16;  // then left and top
constexpr size_t kRecordPixelsAt = 40;

FontRequest GameFont(int32_t height = -24) {
  FontRequest request;
  request.height = height;
  request.faceName = u"MS Gothic";
  return request;
}

void ExpectSameGlyph(const FontGlyph& got, const FontGlyph& want, char32_t cp) {
  SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(cp));
  EXPECT_EQ(got.loaded, want.loaded);
  EXPECT_EQ(got.advance, want.advance);
  EXPECT_EQ(got.rendered, want.rendered);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.bitmap.rows, want.bitmap.rows);
  EXPECT_EQ(got.bitmap.width, want.bitmap.width);
  EXPECT_EQ(got.bitmap.pitch, want.bitmap.pitch);
  EXPECT_EQ(got.bitmap.num_grays, want.bitmap.num_grays);
  EXPECT_EQ(got.bitmap.pixel_mode, want.bitmap.pixel_mode);
  EXPECT_EQ(got.bitmap.palette_mode, want.bitmap.palette_mode);
  EXPECT_EQ(got.pixels, want.pixels);
  if (got.rendered && !got.pixels.empty()) {
    EXPECT_EQ(got.bitmap.buffer, got.pixels.data());
  }
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A field of a file's bytes; a field past the end fails the test (and reads as 0) instead of reading
// what is not there.
template <typename Value>
Value FieldAt(const std::vector<uint8_t>& bytes, size_t at) {
  Value value{};
  if (at > bytes.size() || bytes.size() - at < sizeof value) {
    ADD_FAILURE() << "no field at " << at << " in " << bytes.size() << " bytes";
    return value;
  }
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

template <typename Value>
void SetFieldAt(std::vector<uint8_t>& bytes, size_t at, Value value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Where a cache file's table lies and where each of its records is.
struct Layout {
  size_t table = 0;
  uint32_t records = 0;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // offset and length of each record
};

Layout LayoutOf(const std::vector<uint8_t>& bytes) {
  Layout layout;
  layout.table =
      kPathAt + FieldAt<uint32_t>(bytes, kPathLengthAt) + FieldAt<uint32_t>(bytes, kPropertiesLengthAt);
  layout.records = FieldAt<uint32_t>(bytes, kRecordCountAt);
  for (uint32_t i = 0; i < layout.records && layout.table + (i + 1) * kTableEntrySize <= bytes.size(); ++i) {
    const size_t entry = layout.table + i * kTableEntrySize;
    layout.spans.emplace_back(FieldAt<uint32_t>(bytes, entry + 4), FieldAt<uint32_t>(bytes, entry + 8));
  }
  return layout;
}

// Each test has a cache folder of its own in XDG_CACHE_HOME, and a reference font that never finds a
// cache file: its glyphs are FreeType's.
class GlyphCacheFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* previous = std::getenv("XDG_CACHE_HOME")) previous_ = previous;
    UseCacheHome(temp.Root() / "reference");
    reference_ = OpenFontFace(GameFont());
    ASSERT_NE(reference_, nullptr);
    // The face lacks the emoji: it draws the face's box for a missing character, as for a private use one.
    ExpectSameGlyph(GlyphOf(reference_, kChars.back()), GlyphOf(reference_, U'\U0010FFFD'), kChars.back());
    UseCacheHome(cacheHome);
  }
  void TearDown() override {
    CloseFontFace(reference_);
    if (previous_) {
      setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }

  static void UseCacheHome(const fs::path& folder) { setenv("XDG_CACHE_HOME", folder.c_str(), 1); }

  // A new font draws chars: every glyph must be the reference font's. Returns how many it made with
  // FreeType; the font is closed, writing its file, before it returns.
  int32_t DrawWithNewFont(std::u32string_view chars = kChars) {
    FontObject* font = OpenFontFace(GameFont());
    if (font == nullptr) {
      ADD_FAILURE() << "no font";
      return -1;
    }
    for (char32_t cp : chars) ExpectSameGlyph(GlyphOf(font, cp), GlyphOf(reference_, cp), cp);
    const int32_t made = font->glyphsFromFreeType;
    CloseFontFace(font);
    return made;
  }

  // The one cache file the fonts of the test wrote.
  fs::path CacheFile() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(cacheFolder, error)) files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u) << "in " << cacheFolder;
    return files.empty() ? fs::path() : files.front();
  }

  FontObject* Reference() { return reference_; }

  TempFolder temp;
  fs::path cacheHome = temp.Root() / "cache";
  fs::path cacheFolder = cacheHome / "komorebiya";

 private:
  std::optional<std::string> previous_;
  FontObject* reference_ = nullptr;
};

TEST_F(GlyphCacheFileTest, ANewFontTakesTheGlyphsAnEarlierOneMadeFromItsFile) {
  const auto n = static_cast<int32_t>(kChars.size());
  EXPECT_EQ(DrawWithNewFont(), n);  // no file yet: every glyph from FreeType
  const fs::path file = CacheFile();
  struct stat status {};
  ASSERT_EQ(stat(cacheFolder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(LayoutOf(FileContents(file)).records, kChars.size());

  EXPECT_EQ(DrawWithNewFont(), 0);
  // A font that made nothing new leaves the file as it was.
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, status.st_ino);

  // One new character: only it comes from FreeType, and the file then holds it beside the others.
  EXPECT_EQ(DrawWithNewFont(U"星こ"), 1);
  EXPECT_EQ(DrawWithNewFont(std::u32string(kChars) + U"星"), 0);
}

TEST_F(GlyphCacheFileTest, FontsOfAnotherSizeKeepAFileOfTheirOwn) {
  FontObject* small = OpenFontFace(GameFont(-12));
  ASSERT_NE(small, nullptr);
  GlyphOf(small, U'こ');
  CloseFontFace(small);
  EXPECT_EQ(DrawWithNewFont(), static_cast<int32_t>(kChars.size()));
  EXPECT_EQ(DrawWithNewFont(), 0);
  small = OpenFontFace(GameFont(-12));
  GlyphOf(small, U'こ');
  EXPECT_EQ(small->glyphsFromFreeType, 0);
  CloseFontFace(small);
}

TEST_F(GlyphCacheFileTest, TwoFontsOpenAtOnceBothKeepWhatTheyMade) {
  FontObject* first = OpenFontFace(GameFont());
  FontObject* second = OpenFontFace(GameFont());
  ASSERT_TRUE(first != nullptr && second != nullptr);
  for (char32_t cp : std::u32string_view(U"こもれび")) GlyphOf(first, cp);
  for (char32_t cp : std::u32string_view(U"工房ABC")) GlyphOf(second, cp);
  CloseFontFace(first);
  CloseFontFace(second);  // merges with the file the first wrote since it opened
  EXPECT_EQ(DrawWithNewFont(U"こもれび工房ABC"), 0);
}

// Games closing at the same moment each rename a whole file of their own over the last: whichever
// lands, every record in it is sound, and no temporary file is left.
TEST_F(GlyphCacheFileTest, FontsClosingAtOnceLeaveAWholeFile) {
  constexpr int32_t kThreads = 4, kRounds = 5;
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int32_t round = 0; round < kRounds; ++round) {
        FontObject* font = OpenFontFace(GameFont());
        if (font == nullptr) return;
        for (int32_t i = 0; i < 20; ++i)
          GlyphOf(font, static_cast<char32_t>(U'\u4E00' + t * 1000 + round * 20 + i));
        CloseFontFace(font);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const fs::path file = CacheFile();
  FontObject* font = OpenFontFace(GameFont());
  ASSERT_NE(font, nullptr);
  const uint32_t records = font->cacheFile.records;
  EXPECT_GE(records, 20u);  // at least the last font's own
  uint32_t sound = 0;
  for (int32_t t = 0; t < kThreads; ++t) {
    for (int32_t i = 0; i < 20 * kRounds; ++i) {
      FontGlyph glyph;
      sound += ReadCachedGlyph(font->cacheFile, static_cast<char32_t>(U'\u4E00' + t * 1000 + i), glyph);
    }
  }
  EXPECT_EQ(sound, records);
  CloseFontFace(font);
}

TEST_F(GlyphCacheFileTest, DamagedFilesCostFreeTypeOnlyTheGlyphsTheyLose) {
  const auto n = static_cast<uint32_t>(kChars.size());
  ASSERT_EQ(DrawWithNewFont(), static_cast<int32_t>(n));
  const fs::path file = CacheFile();
  const std::vector<uint8_t> good = FileContents(file);
  const Layout layout = LayoutOf(good);
  ASSERT_EQ(layout.records, n);
  const size_t tableEnd = layout.table + n * kTableEntrySize;
  // The glyphs a file cut to size loses: all of them when its table is cut, else those past the cut.
  auto lostToCut = [&](size_t size) {
    if (size < tableEnd) return n;
    uint32_t lost = 0;
    for (const auto& [offset, length] : layout.spans) lost += offset + length > size;
    return lost;
  };
  // Plain names, not a structured binding: the lambdas below capture them.
  const uint32_t middleOffset = layout.spans[n / 2].first;
  const uint32_t middleLength = layout.spans[n / 2].second;
  // A field of the middle record set to value, with the record's checksum made to match: what only a
  // file crafted to be read would hold.
  auto crafted = [&](size_t fieldAt, int32_t value) {
    return [=, offset = middleOffset, length = middleLength](std::vector<uint8_t>& b) {
      SetFieldAt<int32_t>(b, offset + fieldAt, value);
      SetFieldAt<uint32_t>(b, offset, static_cast<uint32_t>(crc32(0, b.data() + offset + 4, length - 4)));
    };
  };
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::optional<uint32_t> lost;  // glyphs made by FreeType; unset: any
  };
  std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, n},
      {"a pixel flipped", [&](auto& b) { b[middleOffset + middleLength - 1] ^= 0x01; }, 1},
      {"a record's code point changed", [&](auto& b) { b[middleOffset + 4] ^= 0x01; }, 1},
      {"a record's length changed",
       [&](auto& b) {
         SetFieldAt<uint32_t>(b, layout.table + (n / 2) * kTableEntrySize + 8, middleLength - 1);
       },
       1},
      {"a record past the end",
       [&](auto& b) { SetFieldAt<uint32_t>(b, layout.table + (n / 2) * kTableEntrySize + 4, 0xFFFFFFF0u); },
       1},
      {"an advance no font makes", crafted(kRecordAdvanceAt, 2147483647), 1},
      {"a left edge no font makes", crafted(kRecordAdvanceAt + 4, -2147483647 - 1), 1},
      {"a top edge no font makes", crafted(kRecordAdvanceAt + 8, 2147483647), 1},
      {"another format version", [](auto& b) { b[8] ^= 0x01; }, n},
      {"another FreeType version", [](auto& b) { b[16] ^= 0x01; }, n},
      {"another font file time", [](auto& b) { b[32] ^= 0x01; }, n},
      {"another em size", [](auto& b) { b[48] ^= 0x01; }, n},
      {"another font file path", [](auto& b) { b[kPathAt + 1] ^= 0x01; }, n},
      {"more records claimed than the table holds",
       [&](auto& b) { SetFieldAt<uint32_t>(b, kRecordCountAt, static_cast<uint32_t>(b.size() / 12)); }, n},
      {"one record more claimed", [&](auto& b) { SetFieldAt<uint32_t>(b, kRecordCountAt, n + 1); }, {}},
      {"an absurd record count", [](auto& b) { SetFieldAt<uint32_t>(b, kRecordCountAt, 0xFFFFFFFFu); }, n},
  };
  for (size_t cut : {size_t{5}, kRecordCountAt + 2, layout.table + 6, tableEnd + kRecordPixelsAt / 2,
                     (tableEnd + good.size()) / 2, good.size() - 1}) {
    cases.push_back({"cut", [cut](auto& b) { b.resize(cut); }, lostToCut(cut)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    WriteBytes(file, bytes);
    const int32_t made = DrawWithNewFont();
    if (c.lost) {
      EXPECT_EQ(made, static_cast<int32_t>(*c.lost));
    }
    // The font that lost glyphs wrote the file whole again.
    EXPECT_EQ(DrawWithNewFont(), 0);
  }
}

TEST_F(GlyphCacheFileTest, WhatCannotBeReadOrWrittenCostsFreeTypeAndTellsNothing) {
  const auto n = static_cast<int32_t>(kChars.size());
  struct Case {
    const char* name;
    std::function<void()> place;  // what stands where the cache should be
  };
  const Case cases[] = {
      {"a folder where the file goes",
       [&] {
         ASSERT_EQ(DrawWithNewFont(), n);
         const fs::path file = CacheFile();
         fs::remove(file);
         fs::create_directory(file);
       }},
      {"a file where the folder goes",
       [&] {
         WriteBytes(cacheFolder, {1, 2, 3});
       }},
      {"a file where the cache home goes",
       [&] {
         WriteBytes(temp.Root() / "not-a-folder", {});
         UseCacheHome(temp.Root() / "not-a-folder");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(cacheFolder);
    fs::create_directories(cacheHome);
    c.place();
    DebugCapture debug;
    CaptureStderr();
    EXPECT_EQ(DrawWithNewFont(), n);
    EXPECT_EQ(DrawWithNewFont(), n);  // nothing could be kept
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(debug.Text(), u"");
    // No temporary file was left behind.
    for (const auto& entry : fs::recursive_directory_iterator(temp.Root())) {
      EXPECT_EQ(entry.path().filename().string().find(".glyphs."), std::string::npos) << entry.path();
    }
    UseCacheHome(cacheHome);
  }
}

// Another game, a full disk or the player may cut the file while a font has it open: the font goes on
// with what it read, and its glyphs stay the ones FreeType makes.
TEST_F(GlyphCacheFileTest, AFileCutWhileAFontHasItOpenCostsNothing) {
  ASSERT_EQ(DrawWithNewFont(), static_cast<int32_t>(kChars.size()));
  const fs::path file = CacheFile();
  FontObject* font = OpenFontFace(GameFont());
  ASSERT_NE(font, nullptr);
  fs::resize_file(file, 0);
  for (char32_t cp : kChars) ExpectSameGlyph(GlyphOf(font, cp), GlyphOf(Reference(), cp), cp);
  EXPECT_EQ(font->glyphsFromFreeType, 0) << "the glyphs read before the cut";
  CloseFontFace(font);
}

// The cache folder is used only when it is the player's alone, as ssh asks of its folder: in a folder
// others can write into, a file someone else put there would be drawn as the game's text.
TEST_F(GlyphCacheFileTest, AFolderOthersCanWriteIntoIsNeitherReadNorWritten) {
  const auto n = static_cast<int32_t>(kChars.size());
  ASSERT_EQ(DrawWithNewFont(), n);
  const fs::path file = CacheFile();
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  struct Case {
    const char* name;
    std::function<bool()> open;  // false: cannot be set up here
  };
  const Case cases[] = {
      {"writable by all", [&] { return ::chmod(cacheFolder.c_str(), 0777) == 0; }},
      {"writable by the group", [&] { return ::chmod(cacheFolder.c_str(), 0770) == 0; }},
      {"another user's", [&] { return ::geteuid() == 0 && ::chown(cacheFolder.c_str(), 65534, 65534) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.open()) continue;
    EXPECT_EQ(DrawWithNewFont(U"星" + std::u32string(kChars)), n + 1) << "read from it";
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "written into it";
    ASSERT_EQ(::chmod(cacheFolder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(cacheFolder.c_str(), ::geteuid(), ::getegid()), 0);
  }
  EXPECT_EQ(DrawWithNewFont(), 0) << "the player's own folder again";
}

TEST_F(GlyphCacheFileTest, AFullFileKeepsItsGlyphsAndAddsNoMore) {
  constexpr char32_t kFirst = U'\u4E00';
  auto kanji = [](uint32_t from, uint32_t to) {
    std::u32string chars;
    for (uint32_t i = from; i < to; ++i) chars += static_cast<char32_t>(kFirst + i);
    return chars;
  };
  FontObject* font = OpenFontFace(GameFont(-8));
  ASSERT_NE(font, nullptr);
  for (char32_t cp : kanji(0, kMaxCachedGlyphs - 100)) GlyphOf(font, cp);
  CloseFontFace(font);
  // 200 new ones, half of which fit.
  font = OpenFontFace(GameFont(-8));
  for (char32_t cp : kanji(kMaxCachedGlyphs - 200, kMaxCachedGlyphs + 100)) GlyphOf(font, cp);
  EXPECT_EQ(font->glyphsFromFreeType, 200);
  CloseFontFace(font);
  EXPECT_EQ(LayoutOf(FileContents(CacheFile())).records, kMaxCachedGlyphs);
  font = OpenFontFace(GameFont(-8));
  for (char32_t cp : kanji(0, kMaxCachedGlyphs)) GlyphOf(font, cp);
  EXPECT_EQ(font->glyphsFromFreeType, 0);
  GlyphOf(font, kFirst + kMaxCachedGlyphs);
  EXPECT_EQ(font->glyphsFromFreeType, 1);
  CloseFontFace(font);
}

// Glyphs FreeType does not make for the game's face, each as a font keeps it, through a file and back.
TEST(GlyphCacheRecordTest, EveryKindOfGlyphReadsBackAsItWasWritten) {
  TempFolder temp;
  const fs::path path = temp.Root() / "cache/glyphs";
  const GlyphCacheKey key{"/fonts/face.ttf", 1000, 12345, 0, 24 * 64, 0, 0, 2, 13, 0};
  std::unordered_map<char32_t, FontGlyph> glyphs;
  glyphs[U'a'] = FontGlyph{};  // the face could not load it
  glyphs[U'b'].loaded = true;  // loaded, not rendered
  glyphs[U'b'].advance = 5;
  glyphs[U'c'] = GreyGlyph(4, 3, 5);   // rows padded past the width
  glyphs[U'd'] = GreyGlyph(-3, 3, 2);  // bottom-up rows
  glyphs[U'e'] = GreyGlyph(0, 0, 0);   // a space
  glyphs[U'\U0010FFFF'] = GreyGlyph(1, 1, 1);
  ASSERT_TRUE(WriteGlyphCacheFile(path, key, glyphs));
  GlyphCacheFile file = OpenGlyphCacheFile(path, key);
  EXPECT_EQ(file.records, glyphs.size());
  for (const auto& [cp, want] : glyphs) {
    FontGlyph got;
    ASSERT_TRUE(ReadCachedGlyph(file, cp, got));
    ExpectSameGlyph(got, want, cp);
  }
  FontGlyph untouched;
  untouched.advance = 77;
  EXPECT_FALSE(ReadCachedGlyph(file, U'f', untouched));
  EXPECT_EQ(untouched.advance, 77);
  CloseGlyphCacheFile(file);

  GlyphCacheKey later = key;
  later.fontFileModified += 1;
  EXPECT_TRUE(OpenGlyphCacheFile(path, later).bytes.empty());
  GlyphCacheKey otherHinting = key;
  otherHinting.freeTypeProperties = "truetype:interpreter-version=35";
  EXPECT_TRUE(OpenGlyphCacheFile(path, otherHinting).bytes.empty());
}

TEST(GlyphCacheRecordTest, TheFileNameTellsFacesAndSizesApartButNotVersions) {
  const GlyphCacheKey key{"/usr/share/fonts/ipag.ttf", 1000, 12345, 0, 24 * 64, 0, 0, 2, 13, 0};
  const std::string name = GlyphCacheFileName(key);
  EXPECT_EQ(name.rfind("ipag-0-1536-", 0), 0u) << name;
  auto nameWith = [&](auto change) {
    GlyphCacheKey changed = key;
    change(changed);
    return GlyphCacheFileName(changed);
  };
  EXPECT_NE(nameWith([](auto& k) { k.fontFile = "/opt/fonts/ipag.ttf"; }), name);
  EXPECT_NE(nameWith([](auto& k) { k.faceIndex = 1; }), name);
  EXPECT_NE(nameWith([](auto& k) { k.emSize64 = 16 * 64; }), name);
  EXPECT_NE(nameWith([](auto& k) { k.loadFlags = 1; }), name);
  EXPECT_NE(nameWith([](auto& k) { k.renderMode = 1; }), name);
  // What changes with an upgrade keeps the name, so that the new file replaces the old.
  EXPECT_EQ(nameWith([](auto& k) { k.fontFileModified = 99; }), name);
  EXPECT_EQ(nameWith([](auto& k) { k.freeTypeMinor = 14; }), name);
  EXPECT_EQ(nameWith([](auto& k) { k.fontFile = "/fonts/a b/c d.ttf"; }).rfind("c_d-0-", 0), 0u);
}

}  // namespace
