#include "device/sprite_rows.h"

#include <array>
#include <utility>

#include "device/deferred_depth.h"
#include "device/pixel_stage.h"
#include "device/vector_support.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KOMOREBIYA_ROWS_AVX2 1
#endif

namespace {

// Two channels at once (bytes 0 and 2 of each word): c * a / 255 rounded, exactly as MulByte per
// channel. Every lane stays below 65536, so no carry crosses into the next one.
inline uint32_t MulPair(uint32_t pair, uint32_t a) {
  const uint32_t t = pair * a + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t MulColour(uint32_t argb, uint32_t a) {
  return MulPair(argb & 0x00FF00FFu, a) | (MulPair((argb >> 8) & 0x00FF00FFu, a) << 8);
}

// Modulates each colour channel by the tint's, keeping the texel's alpha.
inline uint32_t Tint(uint32_t texel, uint32_t tint) {
  return (texel & 0xFF000000u) | (MulByte(Channel(texel, 16), Channel(tint, 16)) << 16) |
         (MulByte(Channel(texel, 8), Channel(tint, 8)) << 8) | MulByte(Channel(texel, 0), Channel(tint, 0));
}

// The same arithmetic as WritePixel for that configuration, one pixel at a time: a sum of two rounded
// products never exceeds 255, so no channel needs clamping.
template <bool kAlphaTest, RowDepth kDepth, bool kTargetAlpha, bool kTinted>
inline void DrawSpritePixel(uint32_t texel, uint32_t alphaRef, uint32_t tint, uint16_t z, uint32_t* colour,
                            uint16_t* depth, CoveredRow& covered, int64_t x) {
  const uint32_t alpha = texel >> 24;
  if (kAlphaTest && alpha <= alphaRef) return;
  if (kDepth == RowDepth::kWrite) {
    if (z > *depth) return;
    *depth = z;
  }
  if (kDepth == RowDepth::kCover) covered.Set(x, 1);
  if (kTinted) texel = Tint(texel, tint);
  if (alpha == 255) {
    *colour = texel;
    return;
  }
  const uint32_t dst = kTargetAlpha ? *colour : (*colour | 0xFF000000u);
  const uint32_t src = kTargetAlpha ? texel : (texel & 0x00FFFFFFu);
  const uint32_t blended = MulColour(src, alpha) + MulColour(dst, 255 - alpha);
  *colour = kTargetAlpha ? blended : (blended | 0xFF000000u);
}

#if defined(__SSE2__)
// MulByte on eight 16-bit lanes; every intermediate fits in 16 bits.
// (t + (t >> 8)) >> 8 is (t * 257) >> 16 for every t = a * b + 128 of two bytes (checked for all of
// them): one high-half multiply in place of two shifts and an add.
inline __m128i MulBytes(__m128i a, __m128i b) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(0x0101));
}

// Two pixels in 16-bit lanes: tint, then source-alpha blend over dst.
inline __m128i BlendTwo(__m128i src, __m128i dst, __m128i tint, bool tinted) {
  if (tinted) src = MulBytes(src, tint);
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  return _mm_add_epi16(MulBytes(src, alpha), MulBytes(dst, keep));
}

// Four texels tinted and blended over the old pixels, where pass is set; the old pixels elsewhere. A
// target without alpha (opaque set) gets 255 back after the blend.
template <bool kTinted>
inline __m128i BlendQuad(__m128i texel, __m128i old, __m128i pass, __m128i tint16, __m128i opaque) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i dst = _mm_or_si128(old, opaque);
  const __m128i lo = BlendTwo(_mm_unpacklo_epi8(texel, zero), _mm_unpacklo_epi8(dst, zero), tint16, kTinted);
  const __m128i hi = BlendTwo(_mm_unpackhi_epi8(texel, zero), _mm_unpackhi_epi8(dst, zero), tint16, kTinted);
  const __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), opaque);
  return _mm_or_si128(_mm_and_si128(pass, blended), _mm_andnot_si128(pass, old));
}
#endif

template <bool kAlphaTest, RowDepth kDepth, bool kTargetAlpha, bool kTinted, bool kWide>
inline void DrawRowFour(const SpriteRow& r, const uint32_t* texels, const int32_t* columns, bool contiguous,
                        uint32_t* __restrict colour, uint16_t* __restrict depth, int64_t count) {
  // Locals, so that the stores into the target are not taken to change them.
  const uint32_t alphaFill = r.alphaFill, alphaRef = r.alphaRef, tint = r.tint;
  const uint16_t z = r.depth;
  CoveredRow covered(r.covered);
  int64_t i = 0;
#if defined(__SSE2__)
  if (kWide) {
    // Four pixels at a time, with the tests as masks; the same arithmetic lane by lane.
    const __m128i zero = _mm_setzero_si128();
    const __m128i fill = _mm_set1_epi32(static_cast<int32_t>(alphaFill));
    const __m128i reference = _mm_set1_epi32(static_cast<int32_t>(alphaRef));
    const __m128i tint16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(tint | 0xFF000000u)), zero);
    const __m128i z16 = _mm_set1_epi16(static_cast<int16_t>(z));
    const __m128i all255 = _mm_set1_epi32(255);
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(kTargetAlpha ? 0u : 0xFF000000u));
    for (; i + 4 <= count; i += 4) {
      __m128i texel = contiguous ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i))
                                 : _mm_setr_epi32(static_cast<int32_t>(texels[columns[i]]),
                                                  static_cast<int32_t>(texels[columns[i + 1]]),
                                                  static_cast<int32_t>(texels[columns[i + 2]]),
                                                  static_cast<int32_t>(texels[columns[i + 3]]));
      texel = _mm_or_si128(texel, fill);
      __m128i pass = _mm_set1_epi32(-1);
      if (kAlphaTest) pass = _mm_cmpgt_epi32(_mm_srli_epi32(texel, 24), reference);
      __m128i oldDepth = zero;
      bool depthRead = false;
      // Depth 0 passes "less or equal" whatever is stored: the buffer need not be read for the test.
      if (kDepth == RowDepth::kWrite && z != 0) {
        oldDepth = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth + i));
        depthRead = true;
        const __m128i depthPass = _mm_cmpeq_epi16(_mm_subs_epu16(z16, oldDepth), zero);  // z <= old
        pass = _mm_and_si128(pass, _mm_unpacklo_epi16(depthPass, depthPass));
      }
      const int passing = _mm_movemask_epi8(pass);
      if (passing == 0) continue;
      if (kDepth == RowDepth::kCover) {
        covered.Set(r.coveredBit + i, static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(pass))));
      }
      if (kDepth == RowDepth::kWrite) {
        if (passing == 0xFFFF) {
          _mm_storel_epi64(reinterpret_cast<__m128i*>(depth + i), z16);
        } else {
          if (!depthRead) oldDepth = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth + i));
          const __m128i write = _mm_packs_epi32(pass, pass);
          const __m128i merged = _mm_or_si128(_mm_and_si128(write, z16), _mm_andnot_si128(write, oldDepth));
          _mm_storel_epi64(reinterpret_cast<__m128i*>(depth + i), merged);
        }
      }
      __m128i* out = reinterpret_cast<__m128i*>(colour + i);
      // Four opaque texels that all pass replace the pixels as they are.
      if (!kTinted && passing == 0xFFFF &&
          _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(texel, 24), all255)) == 0xFFFF) {
        _mm_storeu_si128(out, texel);
        continue;
      }
      _mm_storeu_si128(out, BlendQuad<kTinted>(texel, _mm_loadu_si128(out), pass, tint16, opaque));
    }
  }
#endif
  for (; i < count; ++i) {
    const uint32_t texel = (contiguous ? texels[i] : texels[columns[i]]) | alphaFill;
    DrawSpritePixel<kAlphaTest, kDepth, kTargetAlpha, kTinted>(
        texel, alphaRef, tint, z, colour + i, kDepth == RowDepth::kWrite ? depth + i : nullptr, covered,
        r.coveredBit + i);
  }
}

#if defined(KOMOREBIYA_ROWS_AVX2)
__attribute__((target("avx2"))) inline __m256i MulBytes8(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
}

__attribute__((target("avx2"))) inline __m256i BlendFour(__m256i src, __m256i dst, __m256i tint,
                                                         bool tinted) {
  if (tinted) src = MulBytes8(src, tint);
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
  return _mm256_add_epi16(MulBytes8(src, alpha), MulBytes8(dst, keep));
}

// Eight texels tinted and blended over the old pixels, where pass is set; the old pixels elsewhere. A
// target without alpha (opaque set) gets 255 back after the blend.
template <bool kTinted>
__attribute__((target("avx2"))) inline __m256i BlendEight(__m256i texel, __m256i old, __m256i pass,
                                                          __m256i tint16, __m256i opaque) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i dst = _mm256_or_si256(old, opaque);
  const __m256i lo =
      BlendFour(_mm256_unpacklo_epi8(texel, zero), _mm256_unpacklo_epi8(dst, zero), tint16, kTinted);
  const __m256i hi =
      BlendFour(_mm256_unpackhi_epi8(texel, zero), _mm256_unpackhi_epi8(dst, zero), tint16, kTinted);
  const __m256i blended = _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
  return _mm256_or_si256(_mm256_and_si256(pass, blended), _mm256_andnot_si256(pass, old));
}

// Eight pixels at a time, the same steps as four at a time.
template <bool kAlphaTest, RowDepth kDepth, bool kTargetAlpha, bool kTinted>
__attribute__((target("avx2"))) inline void DrawRowEight(const SpriteRow& r, const uint32_t* texels,
                                                         const int32_t* columns, bool contiguous,
                                                         uint32_t* __restrict colour,
                                                         uint16_t* __restrict depth, int64_t count) {
  const uint16_t z = r.depth;
  CoveredRow covered(r.covered);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i fill = _mm256_set1_epi32(static_cast<int32_t>(r.alphaFill));
  const __m256i reference = _mm256_set1_epi32(static_cast<int32_t>(r.alphaRef));
  const __m256i tint16 =
      _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(r.tint | 0xFF000000u)), zero);
  const __m128i z16 = _mm_set1_epi16(static_cast<int16_t>(z));
  const __m256i all255 = _mm256_set1_epi32(255);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(kTargetAlpha ? 0u : 0xFF000000u));
  int64_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i texel = contiguous ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i))
                               : _mm256_i32gather_epi32(
                                     reinterpret_cast<const int*>(texels),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i)), 4);
    texel = _mm256_or_si256(texel, fill);
    __m256i pass = _mm256_set1_epi32(-1);
    if (kAlphaTest) pass = _mm256_cmpgt_epi32(_mm256_srli_epi32(texel, 24), reference);
    __m128i oldDepth = _mm_setzero_si128();
    bool depthRead = false;
    if (kDepth == RowDepth::kWrite && z != 0) {
      oldDepth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + i));
      depthRead = true;
      const __m128i depthPass = _mm_cmpeq_epi16(_mm_subs_epu16(z16, oldDepth), _mm_setzero_si128());
      pass = _mm256_and_si256(pass, _mm256_cvtepi16_epi32(depthPass));
    }
    const uint32_t passing = static_cast<uint32_t>(_mm256_movemask_epi8(pass));
    if (passing == 0) continue;
    if (kDepth == RowDepth::kCover) {
      covered.Set(r.coveredBit + i, static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))));
    }
    if (kDepth == RowDepth::kWrite) {
      if (passing == 0xFFFFFFFFu) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth + i), z16);
      } else {
        if (!depthRead) oldDepth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + i));
        const __m128i write =
            _mm_packs_epi32(_mm256_castsi256_si128(pass), _mm256_extracti128_si256(pass, 1));
        const __m128i merged = _mm_or_si128(_mm_and_si128(write, z16), _mm_andnot_si128(write, oldDepth));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(depth + i), merged);
      }
    }
    __m256i* out = reinterpret_cast<__m256i*>(colour + i);
    if (!kTinted && passing == 0xFFFFFFFFu &&
        static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(texel, 24), all255))) == 0xFFFFFFFFu) {
      _mm256_storeu_si256(out, texel);
      continue;
    }
    _mm256_storeu_si256(out, BlendEight<kTinted>(texel, _mm256_loadu_si256(out), pass, tint16, opaque));
  }
  if (kDepth != RowDepth::kWrite && contiguous && i < count) {
    // The last few pixels as one more group, the lanes past the row's end masked off, so that nothing
    // outside the row is read or written.
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(count - i)),
                                             _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i texel =
        _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(texels + i), lanes), fill);
    __m256i pass = lanes;
    if (kAlphaTest)
      pass = _mm256_and_si256(pass, _mm256_cmpgt_epi32(_mm256_srli_epi32(texel, 24), reference));
    if (_mm256_movemask_epi8(pass) == 0) return;
    if (kDepth == RowDepth::kCover) {
      covered.Set(r.coveredBit + i, static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(pass))));
    }
    const __m256i old = _mm256_maskload_epi32(reinterpret_cast<const int*>(colour + i), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(colour + i), lanes,
                           BlendEight<kTinted>(texel, old, pass, tint16, opaque));
    return;
  }
  if (i < count) {
    covered.Flush();  // the rest may set bits of the same word
    SpriteRow rest = r;
    rest.coveredBit += i;
    DrawRowFour<kAlphaTest, kDepth, kTargetAlpha, kTinted, true>(
        rest, texels + (contiguous ? i : 0), contiguous ? columns : columns + i, contiguous, colour + i,
        kDepth == RowDepth::kWrite ? depth + i : nullptr, count - i);
  }
}
#endif

// Texels are asked for this many rows ahead of the row drawn: the rows of a glyph lie a sheet's width
// apart, each in its own page, where the processor's own prefetching does not follow.
constexpr int64_t kRowsAhead = 6;

// Asks for both ends of a row of texels.
inline void PrefetchRow(const SpriteRows& rows, const uint32_t* texels) {
  __builtin_prefetch(texels);
  __builtin_prefetch(texels + rows.count - 1);
}

// Asks for the rows the loop's own look-ahead will not.
inline void PrefetchFirstRows(const SpriteRows& rows) {
  for (int64_t k = 1; k < kRowsAhead && k < rows.rows; ++k)
    PrefetchRow(rows, rows.texels + k * rows.texelStride);
}

// A run of rows through one row routine; the texels of rows ahead are asked for while this one is drawn.
template <bool kAlphaTest, RowDepth kDepth, bool kTargetAlpha, bool kTinted, bool kWide>
void DrawRowsFour(const SpriteRow& r, const SpriteRows& rows) {
  SpriteRow row = r;
  if (rows.contiguous) PrefetchFirstRows(rows);
  for (int64_t j = 0; j < rows.rows; ++j) {
    const uint32_t* texels = rows.texels + j * rows.texelStride;
    if (rows.contiguous && j + kRowsAhead < rows.rows)
      PrefetchRow(rows, texels + kRowsAhead * rows.texelStride);
    DrawRowFour<kAlphaTest, kDepth, kTargetAlpha, kTinted, kWide>(
        row, texels, rows.columns, rows.contiguous, rows.colour + j * rows.targetStride,
        kDepth == RowDepth::kWrite ? rows.depth + j * rows.targetStride : nullptr, rows.count);
    if (kDepth == RowDepth::kCover) row.covered += rows.coveredStride;
  }
}

#if defined(KOMOREBIYA_ROWS_AVX2)
template <bool kAlphaTest, RowDepth kDepth, bool kTargetAlpha, bool kTinted>
__attribute__((target("avx2"))) void DrawRowsEight(const SpriteRow& r, const SpriteRows& rows) {
  SpriteRow row = r;
  if (rows.contiguous) PrefetchFirstRows(rows);
  for (int64_t j = 0; j < rows.rows; ++j) {
    const uint32_t* texels = rows.texels + j * rows.texelStride;
    if (rows.contiguous && j + kRowsAhead < rows.rows)
      PrefetchRow(rows, texels + kRowsAhead * rows.texelStride);
    DrawRowEight<kAlphaTest, kDepth, kTargetAlpha, kTinted>(
        row, texels, rows.columns, rows.contiguous, rows.colour + j * rows.targetStride,
        kDepth == RowDepth::kWrite ? rows.depth + j * rows.targetStride : nullptr, rows.count);
    if (kDepth == RowDepth::kCover) row.covered += rows.coveredStride;
  }
}
#endif

// Routines by index: alpha test (1), depth (2 x RowDepth), target alpha (6), tint (12).
constexpr int kRowKinds = 24;

constexpr RowDepth DepthOf(int index) {
  return static_cast<RowDepth>((index / 2) % 3);
}

template <int kIndex, bool kWide>
constexpr SpriteRowFunction FourFor() {
  return &DrawRowsFour<(kIndex & 1) != 0, DepthOf(kIndex), (kIndex / 6) % 2 != 0, kIndex / 12 != 0, kWide>;
}

template <bool kWide, int... kIndex>
constexpr std::array<SpriteRowFunction, kRowKinds> FourTable(std::integer_sequence<int, kIndex...>) {
  return {FourFor<kIndex, kWide>()...};
}

template <bool kWide>
constexpr std::array<SpriteRowFunction, kRowKinds> kFourTable =
    FourTable<kWide>(std::make_integer_sequence<int, kRowKinds>{});

#if defined(KOMOREBIYA_ROWS_AVX2)
template <int kIndex>
constexpr SpriteRowFunction EightFor() {
  return &DrawRowsEight<(kIndex & 1) != 0, DepthOf(kIndex), (kIndex / 6) % 2 != 0, kIndex / 12 != 0>;
}

template <int... kIndex>
constexpr std::array<SpriteRowFunction, kRowKinds> EightTable(std::integer_sequence<int, kIndex...>) {
  return {EightFor<kIndex>()...};
}

constexpr std::array<SpriteRowFunction, kRowKinds> kEightTable =
    EightTable(std::make_integer_sequence<int, kRowKinds>{});
#endif

}  // namespace

RowWidth WidestRow() {
  switch (UsableVectors()) {
    case VectorWidth::kAvx2:
#if defined(KOMOREBIYA_ROWS_AVX2)
      return RowWidth::kEight;
#endif
    case VectorWidth::kSse2:
#if defined(__SSE2__)
      return RowWidth::kFour;
#endif
    case VectorWidth::kScalar:
      break;
  }
  return RowWidth::kOne;
}

SpriteRowFunction ChooseSpriteRow(const SpriteRowFlags& flags, RowWidth widest) {
  const int index = (flags.alphaTest ? 1 : 0) + 2 * static_cast<int>(flags.depth) +
                    (flags.targetAlpha ? 6 : 0) + (flags.tinted ? 12 : 0);
  const RowWidth width = static_cast<int>(widest) < static_cast<int>(WidestRow()) ? widest : WidestRow();
#if defined(KOMOREBIYA_ROWS_AVX2)
  if (width == RowWidth::kEight) return kEightTable[index];
#endif
  return width == RowWidth::kOne ? kFourTable<false>[index] : kFourTable<true>[index];
}
