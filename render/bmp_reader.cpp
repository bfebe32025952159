/*
 * Turns BMP files into texture sizes and texture pixels. Both public functions use ReadHeaders and
 * the same size check, so the size reported for creating a texture is the one later compared with
 * it. ReadBmpPixels makes its checks on the file and reads the whole pixel block before it locks
 * the texture, which is how a bad file leaves the texture untouched.
 */
#include "render/bmp_reader.h"

#include <cstdint>
#include <new>
#include <vector>

#include "render/image_pixels.h"

namespace {

constexpr uint16_t kBmpType = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// The fields of the file header and the info header that the game reads.
struct BmpHeaders {
  uint16_t type = 0;
  uint32_t pixelOffset = 0;
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  uint16_t bitCount = 0;
  uint32_t compression = 0;
};

// Seeks to the start first, so the result does not depend on the file's current position.
bool ReadHeaders(std::FILE* file, BmpHeaders& headers) {
  uint8_t bytes[kFileHeaderSize + kInfoHeaderSize];
  if (std::fseek(file, 0, SEEK_SET) != 0 || !ReadBytes(file, bytes, sizeof bytes)) return false;
  const uint8_t* info = bytes + kFileHeaderSize;
  headers.type = LittleEndian16(bytes);
  headers.pixelOffset = LittleEndian32(bytes + 10);
  headers.width = static_cast<int32_t>(LittleEndian32(info + 4));
  headers.height = static_cast<int32_t>(LittleEndian32(info + 8));
  headers.bitCount = LittleEndian16(info + 14);
  headers.compression = LittleEndian32(info + 16);
  return true;
}

// The picture's height in rows; 0 for a height outside 1..kMaxImageSide either way up.
int32_t RowCount(const BmpHeaders& headers) {
  // Widened to 64 bits before negating, because -2147483648 has no positive int32_t counterpart;
  // it becomes 2147483648 here and the cap turns it into 0.
  const int64_t rows = headers.height < 0 ? -int64_t{headers.height} : int64_t{headers.height};
  return rows >= 1 && rows <= kMaxImageSide ? static_cast<int32_t>(rows) : 0;
}

bool HasValidSize(const BmpHeaders& headers) {
  return headers.width >= 1 && headers.width <= kMaxImageSide && RowCount(headers) != 0;
}

}  // namespace

std::optional<ImageInfo> ReadBmpInfo(std::u16string_view path) {
  const FileHandle file = OpenImageFile(path);
  BmpHeaders headers;
  // Depth and compression are left to ReadBmpPixels, so a file can get a size here and still be
  // refused there.
  if (!file || !ReadHeaders(file.get(), headers) || headers.type != kBmpType || !HasValidSize(headers)) {
    return std::nullopt;
  }
  return ImageInfo{headers.width, RowCount(headers), headers.bitCount, 1, kFormatA8R8G8B8};
}

bool ReadBmpPixels(FileHandle file, GfxTexture* texture) {
  BmpHeaders headers;
  if (!file || !ReadHeaders(file.get(), headers) || headers.type != kBmpType) return false;
  if (headers.compression != 0 || headers.bitCount != 24 || !HasValidSize(headers)) return false;
  const int32_t width = headers.width;
  const int32_t height = RowCount(headers);
  if (!TextureHasSize(texture, width, height)) return false;

  // Each stored row is padded to a multiple of 4 bytes.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // A width of 3 has 9 pixel bytes and a stride of 12. Holding all rows at once lets a truncated
  // file fail before the lock.
  std::vector<uint8_t> rows;
  try {
    rows.resize(stride * static_cast<size_t>(height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (std::fseek(file.get(), static_cast<long>(headers.pixelOffset), SEEK_SET) != 0 ||
      !ReadBytes(file.get(), rows.data(), rows.size())) {
    return false;
  }
  file.reset();

  LockedPixels pixels(texture, width, height, kLockDiscard);
  if (!pixels.Ok()) return false;
  const bool topDown = headers.height < 0;
  for (int32_t y = 0; y < height; ++y) {
    // Bottom-up files store the last picture row first: with height 2, y = 0 reads stored row 1.
    const uint8_t* source = rows.data() + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    uint8_t* target = pixels.Row(y);
    for (int32_t x = 0; x < width; ++x, source += 3, target += 4) {
      target[0] = source[0];
      target[1] = source[1];
      target[2] = source[2];
      target[3] = 255;
    }
  }
  return true;
}
