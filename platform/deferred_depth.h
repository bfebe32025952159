// The software device's depth buffer between a clear and the first draw that needs its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// A depth buffer whose last clear is still owed. While active, the buffer's memory is stale: its true
// value is 0 where a bit of covered is set (a draw at depth 0 wrote there) and clearValue elsewhere.
// Draws that pass the depth test everywhere at depth 0 only set bits; any other use of depth makes
// the buffer real first.
struct DeferredDepth {
  bool active = false;
  uint16_t clearValue = 0xFFFF;
  size_t bytesPerRow = 0;        // whole 64-bit words, one more than the pixels need
  std::vector<uint8_t> covered;  // one bit per pixel: bit x % 64 of 64-bit word x / 64 of each row
};

// Sets the bits of up to eight pixels, from pixel x on, in a row of covered bits. Consecutive calls
// along a row read back the word just stored whole, which the processor forwards without a stall.
inline void CoverPixels(uint8_t* row, int64_t x, uint32_t bits) {
  uint8_t* at = row + (x >> 6) * 8;
  const unsigned shift = static_cast<unsigned>(x & 63);
  uint64_t word;
  std::memcpy(&word, at, 8);
  word |= uint64_t{bits} << shift;
  std::memcpy(at, &word, 8);
  if (shift > 56) {
    std::memcpy(&word, at + 8, 8);
    word |= uint64_t{bits} >> (64 - shift);
    std::memcpy(at + 8, &word, 8);
  }
}

inline bool PixelCovered(const uint8_t* row, int64_t x) {
  uint64_t word;
  std::memcpy(&word, row + (x >> 6) * 8, 8);
  return ((word >> (x & 63)) & 1) != 0;
}
