#include "device/coverage_blend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kBytesPerPixel = 4;

// Blue, green and red of a 0x00BBGGRR colour.
struct Channels {
  uint32_t value[3];
  explicit Channels(uint32_t colour) : value{(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF} {}
};

uint8_t BlendChannel(uint32_t background, uint32_t foreground, uint32_t coverage) {
  return static_cast<uint8_t>((background * (255 - coverage) + foreground * coverage + 127) / 255);
}

#if defined(__SSE2__)
// A colour as two pixels of 16-bit lanes: blue, green, red, 0.
__m128i ColourLanes(const Channels& colour) {
  const auto b = static_cast<int16_t>(colour.value[0]), g = static_cast<int16_t>(colour.value[1]),
             r = static_cast<int16_t>(colour.value[2]);
  return _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
}

// Four coverage bytes, each repeated in all four bytes of its pixel.
__m128i SpreadCoverage(const uint8_t* coverage) {
  int32_t four;
  std::memcpy(&four, coverage, sizeof four);
  __m128i c = _mm_cvtsi32_si128(four);
  c = _mm_unpacklo_epi8(c, c);
  return _mm_unpacklo_epi16(c, c);
}

// Two pixels widened to 16-bit lanes, blended by their coverage (replicated across each pixel's four
// lanes). v / 255 for v below 65536 is (v × 0x8081) >> 23, taken as the high half of the product
// shifted by 7. The alpha lanes come out as garbage; the caller replaces them.
__m128i BlendTwoPixels(__m128i pixels16, __m128i coverage16, __m128i colour16) {
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), coverage16);
  __m128i sum = _mm_add_epi16(_mm_mullo_epi16(pixels16, keep), _mm_mullo_epi16(colour16, coverage16));
  sum = _mm_add_epi16(sum, _mm_set1_epi16(127));
  return _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<int16_t>(0x8081))), 7);
}

__m128i AlphaBytes() {
  return _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
}
#endif

}  // namespace

void BlendCoverageRow(uint8_t* pixels, const uint8_t* coverage, int32_t count, uint32_t colour) {
  const Channels channels(colour);
  int32_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time: glyph edges switch between ink and none too often for a branch per pixel.
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour16 = ColourLanes(channels);
  for (; i + 4 <= count; i += 4) {
    int32_t fourCoverages;
    std::memcpy(&fourCoverages, coverage + i, sizeof fourCoverages);
    if (fourCoverages == 0) continue;
    const __m128i c = SpreadCoverage(coverage + i);
    uint8_t* at = pixels + int64_t{i} * kBytesPerPixel;
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i low = BlendTwoPixels(_mm_unpacklo_epi8(old, zero), _mm_unpacklo_epi8(c, zero), colour16);
    const __m128i high = BlendTwoPixels(_mm_unpackhi_epi8(old, zero), _mm_unpackhi_epi8(c, zero), colour16);
    const __m128i blended = _mm_andnot_si128(AlphaBytes(), _mm_packus_epi16(low, high));  // alpha 0
    const __m128i uncovered = _mm_cmpeq_epi32(c, zero);
    const __m128i result = _mm_or_si128(_mm_and_si128(uncovered, old), _mm_andnot_si128(uncovered, blended));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), result);
  }
#endif
  for (; i < count; ++i) {
    if (coverage[i] == 0) continue;
    uint8_t* pixel = pixels + int64_t{i} * kBytesPerPixel;
    for (int channel = 0; channel < 3; ++channel)
      pixel[channel] = BlendChannel(pixel[channel], channels.value[channel], coverage[i]);
    pixel[3] = 0;
  }
}

void BlendCoverageRowOver(uint8_t* pixels, const uint8_t* coverage, int32_t count, uint32_t colour,
                          uint32_t background) {
  const Channels channels(colour);
  const Channels back(background);
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour16 = ColourLanes(channels);
  const __m128i back16 = ColourLanes(back);
  for (; i + 4 <= count; i += 4) {
    const __m128i c = SpreadCoverage(coverage + i);
    const __m128i low = BlendTwoPixels(back16, _mm_unpacklo_epi8(c, zero), colour16);
    const __m128i high = BlendTwoPixels(back16, _mm_unpackhi_epi8(c, zero), colour16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + int64_t{i} * kBytesPerPixel),
                     _mm_andnot_si128(AlphaBytes(), _mm_packus_epi16(low, high)));
  }
#endif
  for (; i < count; ++i) {
    uint8_t* pixel = pixels + int64_t{i} * kBytesPerPixel;
    for (int channel = 0; channel < 3; ++channel)
      pixel[channel] = BlendChannel(back.value[channel], channels.value[channel], coverage[i]);
    pixel[3] = 0;
  }
}
