/*
 * Reads a TGA in two separate passes, each opening the file anew. The first takes the texture's
 * size and format from the header; the second checks the header more strictly and fills a texture
 * of that same size. The second pass reads the whole pixel block into memory before it locks the
 * texture, so a bad or truncated file is refused before anything is written.
 */
#include "render/tga_reader.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "render/image_file.h"
#include "render/image_pixels.h"

namespace {

// No image ID, no colour map, image type 2 (uncompressed true colour), zero colour-map fields and origin.
constexpr uint8_t kTrueColourStart[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The first 12 bytes stay raw because the pixel pass compares them as a block with
// kTrueColourStart.
struct TgaHeader {
  uint8_t start[12] = {};
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
};

// Consumes exactly 18 bytes, which leaves the file at the first pixel byte when there is no image
// ID or colour map.
bool ReadHeader(std::FILE* file, TgaHeader& header) {
  uint8_t size[6];
  if (!ReadBytes(file, header.start, sizeof header.start) || !ReadBytes(file, size, sizeof size))
    return false;
  header.width = LittleEndian16(size);
  header.height = LittleEndian16(size + 2);
  header.bitsPerPixel = size[4];  // size[5], the image descriptor, is not consulted
  return true;
}

bool HasValidSize(const TgaHeader& header) {
  return header.width >= 1 && header.width <= kMaxImageSide && header.height >= 1 &&
         header.height <= kMaxImageSide;
}

bool HasValidDepth(const TgaHeader& header) {
  return header.bitsPerPixel == 24 || header.bitsPerPixel == 32;
}

}  // namespace

std::optional<ImageInfo> ReadTgaInfo(std::u16string_view path) {
  const FileHandle file = OpenImageFile(path);
  TgaHeader header;
  // The start bytes are not compared here, so a run-length file of valid size and depth still
  // yields an ImageInfo and is refused only by ReadTgaPixels.
  if (!file || !ReadHeader(file.get(), header) || !HasValidDepth(header) || !HasValidSize(header)) {
    return std::nullopt;
  }
  const GfxFormat format = header.bitsPerPixel == 24 ? kFormatX8R8G8B8 : kFormatA8R8G8B8;
  return ImageInfo{header.width, header.height, header.bitsPerPixel, 1, format};
}

bool ReadTgaPixels(std::u16string_view path, GfxTexture* texture) {
  FileHandle file = OpenImageFile(path);
  TgaHeader header;
  if (!file || !ReadHeader(file.get(), header)) return false;
  // An image ID or colour map would lie between the header and the pixels and be read as pixel
  // data.
  if (!std::equal(std::begin(header.start), std::end(header.start), kTrueColourStart)) return false;
  if (!HasValidSize(header) || !HasValidDepth(header)) return false;
  // The copy loop takes its bounds from the header, so a smaller texture would be written past its
  // end.
  if (!TextureHasSize(texture, header.width, header.height)) return false;

  const size_t bytesPerPixel = static_cast<size_t>(header.bitsPerPixel) / 8;
  // Rows are packed without padding: 3 pixels of 24 bits take 9 bytes.
  const size_t stride = static_cast<size_t>(header.width) * bytesPerPixel;
  std::vector<uint8_t> rows;
  try {
    rows.resize(stride * static_cast<size_t>(header.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ReadBytes(file.get(), rows.data(), rows.size())) return false;
  file.reset();

  LockedPixels pixels(texture, header.width, header.height, kLockDiscard);
  if (!pixels.Ok()) return false;
  for (int32_t y = 0; y < header.height; ++y) {
    // The file's first row is the image's bottom one: with height 2, target row 0 comes from file
    // row 1.
    const uint8_t* source = rows.data() + stride * static_cast<size_t>(header.height - 1 - y);
    uint8_t* target = pixels.Row(y);
    for (int32_t x = 0; x < header.width; ++x, source += bytesPerPixel, target += 4) {
      // File and texture both store blue, green, red in this order, so no channels are swapped.
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      target[3] = bytesPerPixel == 4 ? source[3] : 255;
    }
  }
  return true;
}
