/*
 * Writes a 32-bit uncompressed BMP through a PendingFile: the headers, then the caller's rows or
 * blank ones, then Commit. A step that fails returns false before Commit is reached.
 */
#include "render/bmp_writer.h"

#include <algorithm>
#include <vector>

#include "os/pending_file.h"

namespace {

constexpr uint32_t kHeaderBytes = 54;  // the file header and the info header

// Shifting makes the byte order independent of the host: 54 in four bytes becomes 36 00 00 00 in
// hexadecimal.
void PutLittleEndian(uint8_t* to, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) to[i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool WriteBmp32(std::u16string_view path, int32_t width, int32_t height, const uint8_t* rows,
                uint64_t roomLeft) {
  uint8_t header[kHeaderBytes] = {};
  PutLittleEndian(header, 0x4D42, 2);             // "BM"; file size and reserved words left 0
  PutLittleEndian(header + 10, kHeaderBytes, 4);  // pixel offset: both headers
  PutLittleEndian(header + 14, 40, 4);
  PutLittleEndian(header + 18, static_cast<uint32_t>(width), 4);
  PutLittleEndian(header + 22, static_cast<uint32_t>(height), 4);
  PutLittleEndian(header + 26, 1, 2);   // planes
  PutLittleEndian(header + 28, 32, 2);  // bits per pixel; BI_RGB, sizes, resolutions, colours all 0
  // BMP rows fill whole 4-byte units, which 32-bit pixels always do: width 3 gives 96 bits, 12
  // bytes. Clamping at 0 keeps a negative size from turning into a huge size_t.
  const size_t rowBytes = ((32 * static_cast<size_t>(std::max(width, 0)) + 31) / 32 * 32) / 8;
  const size_t rowCount = static_cast<size_t>(std::max(height, 0));

  PendingFile file;
  // The room check covers headers and pixels together and comes before the first write.
  if (!file.Open(path) || !file.LeavesRoom(sizeof header + rowBytes * rowCount, roomLeft) ||
      !file.Write(header, sizeof header)) {
    return false;
  }
  if (rows != nullptr) {
    if (!file.Write(rows, rowBytes * rowCount)) return false;
  } else {
    // Null rows give an all-zero picture, written from one reused row instead of a buffer for the
    // whole image.
    const std::vector<uint8_t> blankRow(rowBytes, 0);
    for (size_t row = 0; row < rowCount; ++row) {
      if (!file.Write(blankRow.data(), rowBytes)) return false;
    }
  }
  return file.Commit();
}
