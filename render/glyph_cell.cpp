#include "render/glyph_cell.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kBytesPerPixel = 4;
constexpr uint32_t kWhite = 0x00FFFFFF;

// The pixel as a little-endian word: blue in the low byte, alpha in the high one.
bool WhitenPixel(uint8_t* at) {
  uint32_t pixel;
  std::memcpy(&pixel, at, sizeof pixel);
  const uint32_t sum = (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
  if (sum == 0) return false;
  pixel = kWhite | ((sum / 3) << 24);
  std::memcpy(at, &pixel, sizeof pixel);
  return true;
}

// One row; returns the last column that had ink, or -1.
int32_t WhitenRow(uint8_t* pixels, int32_t width) {
  int32_t last = -1;
  int32_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, without a branch per pixel: ink and none alternate along a glyph's edges.
  // Groups without ink (most of a cell's margins) are left unwritten. s / 3 for s up to 765 is
  // (s × 0xAAAB) >> 17: the high half of the 16-bit product shifted by 1, with the high half of each
  // 32-bit lane 0 and kept 0.
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourBytes = _mm_set1_epi32(static_cast<int32_t>(kWhite));
  const __m128i lowByte = _mm_set1_epi32(0xFF);
  const __m128i third = _mm_set1_epi32(0xAAAB);
  for (; i + 4 <= width; i += 4) {
    uint8_t* at = pixels + int64_t{i} * kBytesPerPixel;
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i blank = _mm_cmpeq_epi32(_mm_and_si128(old, colourBytes), zero);
    const uint32_t inked = ~static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(blank))) & 0xF;
    if (inked == 0) continue;
    last = i + static_cast<int32_t>(std::bit_width(inked)) - 1;
    const __m128i sum = _mm_add_epi32(
        _mm_add_epi32(_mm_and_si128(old, lowByte), _mm_and_si128(_mm_srli_epi32(old, 8), lowByte)),
        _mm_and_si128(_mm_srli_epi32(old, 16), lowByte));
    const __m128i alpha = _mm_srli_epi16(_mm_mulhi_epu16(sum, third), 1);
    const __m128i whitened = _mm_or_si128(colourBytes, _mm_slli_epi32(alpha, 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_or_si128(_mm_and_si128(blank, old), _mm_andnot_si128(blank, whitened)));
  }
#endif
  for (; i < width; ++i) {
    if (WhitenPixel(pixels + int64_t{i} * kBytesPerPixel)) last = i;
  }
  return last;
}

}  // namespace

int32_t WhitenInkedPixels(uint8_t* firstRow, int64_t rowStep, int32_t width, int32_t height) {
  int32_t last = -1;
  for (int32_t row = 0; row < height; ++row)
    last = std::max(last, WhitenRow(firstRow + row * rowStep, width));
  return last;
}
