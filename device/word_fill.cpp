/*
 * Writes one value over a rectangle of 16-bit or 32-bit words. Both overloads go through one
 * template, which cuts the rectangle into runs of adjoining words and hands each run to the widest
 * fill that UsableVectors allows. Vector stores cover the bulk of a run and single-word loops the
 * rest, so no store reaches past its end.
 */
#include "device/word_fill.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOMOREBIYA_FILL_AVX2 1
#endif

#include "device/vector_support.h"

namespace {

// Fills n words with a value, 32 bytes a store.
#if defined(KOMOREBIYA_FILL_AVX2)
template <typename Word>
__attribute__((target("avx2"))) void FillWordsWide(Word* words, size_t n, Word value) {
  const __m256i wide = sizeof(Word) == 4 ? _mm256_set1_epi32(static_cast<int32_t>(value))
                                         : _mm256_set1_epi16(static_cast<int16_t>(value));
  constexpr size_t kPerStore = 32 / sizeof(Word);
  size_t i = 0;
  // The aligned store below faults on an address that is not a multiple of 32, so single words go
  // first: 32-bit words starting 8 bytes past a boundary need six of them. The test against n ends
  // runs too short to get there.
  for (; i < n && reinterpret_cast<uintptr_t>(words + i) % 32 != 0; ++i) words[i] = value;
  for (; i + kPerStore <= n; i += kPerStore) _mm256_store_si256(reinterpret_cast<__m256i*>(words + i), wide);
  for (; i < n; ++i) words[i] = value;
}
#endif

// Fills n words with a value, as many at a time as usable allows.
template <typename Word>
void FillWordsAnyWidth(VectorWidth usable, Word* words, size_t n, Word value) {
#if defined(KOMOREBIYA_FILL_AVX2)
  // Code built for AVX2 may run only where the processor has it, which UsableVectors has already
  // settled.
  if (usable == VectorWidth::kAvx2) return FillWordsWide(words, n, value);
#endif
  size_t i = 0;
#if defined(__SSE2__)
  if (usable != VectorWidth::kScalar) {
    const __m128i wide = sizeof(Word) == 4 ? _mm_set1_epi32(static_cast<int32_t>(value))
                                           : _mm_set1_epi16(static_cast<int16_t>(value));
    constexpr size_t kPerStore = 16 / sizeof(Word);
    for (; i + kPerStore <= n; i += kPerStore) _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), wide);
  }
#endif
  for (; i < n; ++i) words[i] = value;
}

template <typename Word>
void FillRectangleOf(Word* buffer, uint32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     Word value) {
  const VectorWidth usable = UsableVectors();
  const size_t span = static_cast<size_t>(right - left);
  // Whole rows adjoin in memory: rows 2 to 4 of a buffer 83 wide are one run of 249 words. right
  // must not be below left, since the difference is taken as unsigned.
  if (span == width) {
    FillWordsAnyWidth(usable, buffer + static_cast<size_t>(top) * width,
                      span * static_cast<size_t>(bottom - top), value);
    return;
  }
  for (int32_t y = top; y < bottom; ++y)
    FillWordsAnyWidth(usable, buffer + static_cast<size_t>(y) * width + left, span, value);
}

}  // namespace

void FillRectangle(uint32_t* buffer, uint32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint32_t value) {
  FillRectangleOf(buffer, width, left, top, right, bottom, value);
}

void FillRectangle(uint16_t* buffer, uint32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint16_t value) {
  FillRectangleOf(buffer, width, left, top, right, bottom, value);
}
