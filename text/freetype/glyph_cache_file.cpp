#include "text/freetype/glyph_cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "os/descriptor_io.h"
#include "os/fnv1a.h"
#include "os/game_folders.h"
#include "os/posix/user_folders.h"
#include "text/freetype/font_face.h"

namespace {

constexpr char kMagic[8] = {'K', 'M', 'R', 'B', 'G', 'L', 'Y', 'F'};
// Raised whenever the layout below changes: an older file is then replaced, never misread.
constexpr uint32_t kFormatVersion = 2;
// Magic, version, FreeType's version, the font file's size and time, face index, em size, load flags,
// render mode, path length, properties length, record count.
constexpr size_t kHeaderSize = 8 + 4 + 3 * 4 + 4 * 8 + 2 * 4 + 3 * 4;
constexpr size_t kTableEntrySize = 3 * 4;  // code point, offset, length
// Checksum, code point, loaded, rendered, pixel mode, palette mode, grey levels, padding, advance,
// left, top, rows, width, pitch.
constexpr size_t kRecordHeaderSize = 4 + 4 + 4 * 1 + 2 + 2 + 6 * 4;
// Bounds a record's bitmap and the whole file can never reach at any size the game draws: anything
// larger is damage (and a file is not written beyond them).
constexpr uint32_t kMaxBitmapSide = 1u << 16;
constexpr size_t kMaxFileBytes = size_t{64} << 20;
constexpr int32_t kMaxGlyphOffset = 1 << 16;

template <typename Value>
void Put(std::vector<uint8_t>& out, Value value) {
  const size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

template <typename Value>
void PutAt(std::vector<uint8_t>& out, size_t at, Value value) {
  std::memcpy(out.data() + at, &value, sizeof value);
}

// Reads fixed-size fields from bytes, each only where it lies wholly inside them.
struct Reader {
  const uint8_t* bytes;
  size_t size;
  size_t at = 0;
  bool ok = true;

  template <typename Value>
  Value Take() {
    Value value{};
    if (!ok || size - at < sizeof value) {
      ok = false;
      return value;
    }
    std::memcpy(&value, bytes + at, sizeof value);
    at += sizeof value;
    return value;
  }
};

std::vector<uint8_t> HeaderFor(const GlyphCacheKey& key, uint32_t records) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  Put<uint32_t>(out, kFormatVersion);
  Put<int32_t>(out, key.freeTypeMajor);
  Put<int32_t>(out, key.freeTypeMinor);
  Put<int32_t>(out, key.freeTypePatch);
  Put<int64_t>(out, key.fontFileSize);
  Put<int64_t>(out, key.fontFileModified);
  Put<int64_t>(out, key.faceIndex);
  Put<int64_t>(out, key.emSize64);
  Put<int32_t>(out, key.loadFlags);
  Put<int32_t>(out, key.renderMode);
  Put<uint32_t>(out, static_cast<uint32_t>(key.fontFile.size()));
  Put<uint32_t>(out, static_cast<uint32_t>(key.freeTypeProperties.size()));
  Put<uint32_t>(out, records);
  out.insert(out.end(), key.fontFile.begin(), key.fontFile.end());
  out.insert(out.end(), key.freeTypeProperties.begin(), key.freeTypeProperties.end());
  return out;
}

// The record count of a file whose header is the one for key, and where its table starts; false for
// any other file.
bool ReadHeader(const uint8_t* bytes, size_t size, const GlyphCacheKey& key, uint32_t& records,
                size_t& tableOffset) {
  const std::vector<uint8_t> expected = HeaderFor(key, 0);
  const size_t countAt = kHeaderSize - 4;
  if (size < expected.size()) return false;
  // Every field but the count must be as the key makes it, the strings included.
  if (std::memcmp(bytes, expected.data(), countAt) != 0 ||
      std::memcmp(bytes + kHeaderSize, expected.data() + kHeaderSize, expected.size() - kHeaderSize) != 0) {
    return false;
  }
  std::memcpy(&records, bytes + countAt, sizeof records);
  tableOffset = expected.size();
  return records <= kMaxCachedGlyphs && (size - tableOffset) / kTableEntrySize >= records;
}

struct TableEntry {
  uint32_t codePoint = 0, offset = 0, length = 0;
};

TableEntry EntryAt(const GlyphCacheFile& file, uint32_t index) {
  Reader reader{file.bytes.data() + file.tableOffset + size_t{index} * kTableEntrySize, kTableEntrySize};
  TableEntry entry;
  entry.codePoint = reader.Take<uint32_t>();
  entry.offset = reader.Take<uint32_t>();
  entry.length = reader.Take<uint32_t>();
  return entry;
}

uint32_t LinePitch(int32_t pitch) {
  return pitch >= 0 ? static_cast<uint32_t>(pitch) : 0u - static_cast<uint32_t>(pitch);
}

// True when a record's bytes lie in the file, their checksum holds and they describe a glyph as a
// font makes one; glyph (when given) is then filled from them, and left untouched otherwise.
bool CheckRecord(const GlyphCacheFile& file, const TableEntry& entry, FontGlyph* glyph) {
  if (entry.offset > file.bytes.size() || file.bytes.size() - entry.offset < entry.length ||
      entry.length < kRecordHeaderSize) {
    return false;
  }
  const uint8_t* record = file.bytes.data() + entry.offset;
  Reader reader{record, entry.length};
  const auto checksum = reader.Take<uint32_t>();
  if (checksum != crc32(0, record + 4, entry.length - 4)) return false;
  const auto codePoint = reader.Take<uint32_t>();
  const auto loaded = reader.Take<uint8_t>();
  const auto rendered = reader.Take<uint8_t>();
  const auto pixelMode = reader.Take<uint8_t>();
  const auto paletteMode = reader.Take<uint8_t>();
  const auto grays = reader.Take<uint16_t>();
  reader.Take<uint16_t>();
  const auto advance = reader.Take<int32_t>();
  const auto left = reader.Take<int32_t>();
  const auto top = reader.Take<int32_t>();
  const auto rows = reader.Take<uint32_t>();
  const auto width = reader.Take<uint32_t>();
  const auto pitch = reader.Take<int32_t>();
  if (!reader.ok || codePoint != entry.codePoint || loaded > 1 || rendered > loaded) return false;
  // Where the glyph goes, as far as a font can put one: any farther, and the drawing's sums would not
  // fit their numbers.
  const auto nearby = [](int32_t offset) { return offset >= -kMaxGlyphOffset && offset <= kMaxGlyphOffset; };
  if (!nearby(advance) || !nearby(left) || !nearby(top)) return false;
  if (rendered == 0) {
    // Nothing but the advance of a glyph that loaded: what a font keeps for one it could not render.
    if (left != 0 || top != 0 || rows != 0 || width != 0 || pitch != 0 || grays != 0 || pixelMode != 0 ||
        paletteMode != 0 || (loaded == 0 && advance != 0) || entry.length != kRecordHeaderSize) {
      return false;
    }
  } else {
    const uint32_t linePitch = LinePitch(pitch);
    if (pixelMode != FT_PIXEL_MODE_GRAY || rows > kMaxBitmapSide || linePitch > kMaxBitmapSide ||
        width > linePitch || entry.length - kRecordHeaderSize != uint64_t{rows} * linePitch) {
      return false;
    }
  }
  if (glyph == nullptr) return true;
  *glyph = FontGlyph{};
  glyph->loaded = loaded != 0;
  glyph->advance = advance;
  glyph->rendered = rendered != 0;
  if (!glyph->rendered) return true;
  glyph->left = left;
  glyph->top = top;
  glyph->pixels.assign(record + kRecordHeaderSize, record + entry.length);
  glyph->bitmap.rows = rows;
  glyph->bitmap.width = width;
  glyph->bitmap.pitch = pitch;
  glyph->bitmap.num_grays = grays;
  glyph->bitmap.pixel_mode = pixelMode;
  glyph->bitmap.palette_mode = paletteMode;
  glyph->bitmap.buffer = glyph->pixels.data();
  return true;
}

// The record of a glyph a font made; empty when its pixels do not match its bitmap.
std::vector<uint8_t> RecordOf(char32_t cp, const FontGlyph& glyph) {
  const FT_Bitmap& bitmap = glyph.bitmap;
  if (glyph.rendered && glyph.pixels.size() != uint64_t{bitmap.rows} * LinePitch(bitmap.pitch)) return {};
  std::vector<uint8_t> out;
  Put<uint32_t>(out, 0);
  Put<uint32_t>(out, static_cast<uint32_t>(cp));
  Put<uint8_t>(out, glyph.loaded ? 1 : 0);
  Put<uint8_t>(out, glyph.rendered ? 1 : 0);
  Put<uint8_t>(out, glyph.rendered ? bitmap.pixel_mode : 0);
  Put<uint8_t>(out, glyph.rendered ? bitmap.palette_mode : 0);
  Put<uint16_t>(out, glyph.rendered ? bitmap.num_grays : 0);
  Put<uint16_t>(out, 0);
  Put<int32_t>(out, glyph.loaded ? glyph.advance : 0);
  Put<int32_t>(out, glyph.rendered ? glyph.left : 0);
  Put<int32_t>(out, glyph.rendered ? glyph.top : 0);
  Put<uint32_t>(out, glyph.rendered ? bitmap.rows : 0);
  Put<uint32_t>(out, glyph.rendered ? bitmap.width : 0);
  Put<int32_t>(out, glyph.rendered ? bitmap.pitch : 0);
  if (glyph.rendered) out.insert(out.end(), glyph.pixels.begin(), glyph.pixels.end());
  PutAt<uint32_t>(out, 0, static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4))));
  return out;
}

// The file's contents for records, by increasing code point.
std::vector<uint8_t> FileFor(const GlyphCacheKey& key,
                             const std::map<uint32_t, std::vector<uint8_t>>& records) {
  std::vector<uint8_t> out = HeaderFor(key, static_cast<uint32_t>(records.size()));
  size_t offset = out.size() + records.size() * kTableEntrySize;
  for (const auto& [cp, record] : records) {
    Put<uint32_t>(out, cp);
    Put<uint32_t>(out, static_cast<uint32_t>(offset));
    Put<uint32_t>(out, static_cast<uint32_t>(record.size()));
    offset += record.size();
  }
  for (const auto& [cp, record] : records) out.insert(out.end(), record.begin(), record.end());
  return out;
}

// Replaces the file at path with bytes through a temporary file beside it: a reader sees the old file
// or the new one, never part of either, and two writers at once each rename a whole file of their own.
bool ReplaceFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAllBytes(fd, bytes.data(), bytes.size());
  const bool closed = ::close(fd) == 0;
  if (written && closed && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

std::string GlyphCacheFileName(const GlyphCacheKey& key) {
  std::string stem = std::filesystem::path(key.fontFile).stem().string();
  for (char& c : stem) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  uint64_t hash = Fnv1a(kFnv1aStart, key.fontFile.data(), key.fontFile.size());
  hash = Fnv1a(hash, &key.loadFlags, sizeof key.loadFlags);
  hash = Fnv1a(hash, &key.renderMode, sizeof key.renderMode);
  char tail[96];
  std::snprintf(tail, sizeof tail, "-%lld-%lld-%016llx.glyphs", static_cast<long long>(key.faceIndex),
                static_cast<long long>(key.emSize64), static_cast<unsigned long long>(hash));
  return stem + tail;
}

GlyphCacheFile OpenGlyphCacheFile(const std::filesystem::path& path, const GlyphCacheKey& key) {
  // Not blocking: whatever sits at the path (a pipe, say) must not hold up the font.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat status {};
  GlyphCacheFile file;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
      static_cast<uint64_t>(status.st_size) <= kMaxFileBytes) {
    // As it is now, whole: a file that grows past the limit while it is read is no cache file.
    const ReadEnd end = ReadPieces(fd, [&](std::string_view piece) {
      file.bytes.insert(file.bytes.end(), piece.begin(), piece.end());
      return file.bytes.size() <= kMaxFileBytes;
    });
    if (end != ReadEnd::End) file.bytes.clear();
  }
  ::close(fd);
  if (!ReadHeader(file.bytes.data(), file.bytes.size(), key, file.records, file.tableOffset)) return {};
  return file;
}

void CloseGlyphCacheFile(GlyphCacheFile& file) {
  file = {};
}

bool ReadCachedGlyph(const GlyphCacheFile& file, char32_t cp, FontGlyph& glyph) {
  uint32_t low = 0, high = file.records;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const TableEntry entry = EntryAt(file, middle);
    if (entry.codePoint == cp) return CheckRecord(file, entry, &glyph);
    if (entry.codePoint < cp) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return false;
}

bool WriteGlyphCacheFile(const std::filesystem::path& path, const GlyphCacheKey& key,
                         const std::unordered_map<char32_t, FontGlyph>& glyphs) {
  std::string failure;
  if (!MakeUserFolder(path.parent_path(), failure) || !FolderIsTheUsersOwn(path.parent_path())) return false;
  // What another game may have written since this font opened its file is kept too.
  std::map<uint32_t, std::vector<uint8_t>> records;
  size_t bytes = HeaderFor(key, 0).size();
  GlyphCacheFile present = OpenGlyphCacheFile(path, key);
  for (uint32_t i = 0; i < present.records; ++i) {
    const TableEntry entry = EntryAt(present, i);
    if (!CheckRecord(present, entry, nullptr) || records.count(entry.codePoint) != 0) continue;
    const uint8_t* record = present.bytes.data() + entry.offset;
    records.emplace(entry.codePoint, std::vector<uint8_t>(record, record + entry.length));
    bytes += kTableEntrySize + entry.length;
  }
  CloseGlyphCacheFile(present);
  std::map<uint32_t, const FontGlyph*> added;
  for (const auto& [cp, glyph] : glyphs) {
    if (records.count(static_cast<uint32_t>(cp)) == 0) added.emplace(static_cast<uint32_t>(cp), &glyph);
  }
  for (const auto& [cp, glyph] : added) {
    if (records.size() >= kMaxCachedGlyphs) break;
    std::vector<uint8_t> record = RecordOf(cp, *glyph);
    if (record.empty() || bytes + kTableEntrySize + record.size() > kMaxFileBytes) continue;
    bytes += kTableEntrySize + record.size();
    records.emplace(cp, std::move(record));
  }
  return ReplaceFile(path, FileFor(key, records));
}
