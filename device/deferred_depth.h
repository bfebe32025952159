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
  int32_t coveredRows = 0;
  bool coveredZeroOwed = false;  // covered reads as all zero, but is not cleared until first used
};

// The bits of covered, cleared first if that is still owed.
inline uint8_t* CoveredBits(DeferredDepth& deferred) {
  if (deferred.coveredZeroOwed) {
    deferred.covered.assign(deferred.bytesPerRow * static_cast<size_t>(deferred.coveredRows), 0);
    deferred.coveredZeroOwed = false;
  }
  return deferred.covered.data();
}

// The bits of one row of covered, set a few pixels at a time from left to right: gathered in a
// register a 64-bit word at a time and stored when the row moves past the word, so that setting them
// costs a few instructions rather than a trip through memory each time.
class CoveredRow {
 public:
  explicit CoveredRow(uint8_t* row) : row_(row) {}
  ~CoveredRow() { Flush(); }
  CoveredRow(const CoveredRow&) = delete;
  CoveredRow& operator=(const CoveredRow&) = delete;

  // Sets up to eight bits, for the pixels from x on.
  void Set(int64_t x, uint32_t bits) {
    const int64_t word = x >> 6;
    if (word != word_) {
      Flush();
      word_ = word;
    }
    const unsigned shift = static_cast<unsigned>(x & 63);
    pending_ |= uint64_t{bits} << shift;
    if (shift > 56) {
      Flush();
      word_ = word + 1;
      pending_ = uint64_t{bits} >> (64 - shift);
    }
  }
  void Flush() {
    if (pending_ == 0) return;
    uint64_t stored;
    std::memcpy(&stored, row_ + word_ * 8, 8);
    stored |= pending_;
    std::memcpy(row_ + word_ * 8, &stored, 8);
    pending_ = 0;
  }

 private:
  uint8_t* row_;
  int64_t word_ = -1;
  uint64_t pending_ = 0;
};

// Sets the bits of pixels x to x + n - 1 of a row.
inline void SetCoveredSpan(uint8_t* row, int64_t x, int64_t n) {
  while (n > 0) {
    const int64_t word = x >> 6;
    const int64_t shift = x & 63;
    const int64_t take = n < 64 - shift ? n : 64 - shift;
    const uint64_t bits = (take == 64 ? ~uint64_t{0} : (uint64_t{1} << take) - 1) << shift;
    uint64_t stored;
    std::memcpy(&stored, row + word * 8, 8);
    stored |= bits;
    std::memcpy(row + word * 8, &stored, 8);
    x += take;
    n -= take;
  }
}

inline bool PixelCovered(const uint8_t* row, int64_t x) {
  uint64_t word;
  std::memcpy(&word, row + (x >> 6) * 8, 8);
  return ((word >> (x & 63)) & 1) != 0;
}

struct RasterTarget;

// Owes a clear of the whole depth buffer to value, for a target of width x height.
void DeferDepthClear(DeferredDepth& deferred, int32_t width, int32_t height, uint16_t value);
// Pays the owed clear: writes the depth buffer's true values into it.
void MakeDepthReal(DeferredDepth& deferred, const RasterTarget& target);
