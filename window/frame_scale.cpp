#include "window/frame_scale.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Sampling at pixel centres: box pixel d sits at frame position (d + 0.5) * from / to - 0.5, held to
// the frame's edges.
ScaleTaps MakeTaps(int32_t from, int32_t to, bool smooth) {
  ScaleTaps taps;
  taps.first.resize(static_cast<size_t>(to));
  taps.weight.resize(static_cast<size_t>(to));
  for (int32_t d = 0; d < to; ++d) {
    int32_t first = 0;
    int32_t weight = 0;
    if (smooth) {
      const int64_t position = (int64_t{2 * d + 1} * from * 256) / (int64_t{2} * to) - 128;
      if (position > 0) {
        first = static_cast<int32_t>(position >> 8);
        weight = static_cast<int32_t>(position & 255);
      }
    } else {
      first = static_cast<int32_t>((int64_t{2 * d + 1} * from) / (int64_t{2} * to));
    }
    if (first >= from - 1) {
      first = from - 1;
      weight = 0;
    }
    taps.first[static_cast<size_t>(d)] = first;
    taps.weight[static_cast<size_t>(d)] = static_cast<uint16_t>(weight);
  }
  return taps;
}

// The box columns (or rows) [begin, end) that read any of the frame's [low, high).
std::pair<int32_t, int32_t> Reading(const ScaleTaps& taps, int32_t low, int32_t high) {
  const int32_t count = static_cast<int32_t>(taps.first.size());
  if (low >= high) return {0, 0};
  int32_t begin = 0;
  // The last frame pixel a box pixel reads grows with the box pixel, and so does the first.
  while (begin < count &&
         taps.first[static_cast<size_t>(begin)] + (taps.weight[static_cast<size_t>(begin)] > 0) < low)
    ++begin;
  int32_t end = begin;
  while (end < count && taps.first[static_cast<size_t>(end)] < high) ++end;
  return {begin, end};
}

// a + (b - a) * weight / 256 on each of the four bytes.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 0) return a;
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
  const uint32_t alphaGreen =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight)) & 0xFF00FF00u;
  return redBlue | alphaGreen;
}

}  // namespace

FrameScale MakeFrameScale(int32_t frameWidth, int32_t frameHeight, int32_t boxWidth, int32_t boxHeight,
                          bool smooth) {
  FrameScale scale{frameWidth, frameHeight, boxWidth, boxHeight, {}, {}};
  if (frameWidth <= 0 || frameHeight <= 0 || boxWidth <= 0 || boxHeight <= 0) return scale;
  scale.columns = MakeTaps(frameWidth, boxWidth, smooth);
  scale.rows = MakeTaps(frameHeight, boxHeight, smooth);
  return scale;
}

GfxRect ScaledArea(const FrameScale& scale, const GfxRect& changed) {
  const auto [left, right] = Reading(scale.columns, std::max(changed.left, 0), changed.right);
  const auto [top, bottom] = Reading(scale.rows, std::max(changed.top, 0), changed.bottom);
  if (left >= right || top >= bottom) return {0, 0, 0, 0};
  return {left, top, right, bottom};
}

namespace {

// What the two pixels a box column reads are weighed by, as 16-bit lanes: 256 - weight for the first
// pixel's four bytes (low), weight for the second's.
struct PairWeights {
  __m128i lanes;
};
inline PairWeights WeighPair(uint32_t weight) {
  const auto take = static_cast<int16_t>(weight);
  const auto keep = static_cast<int16_t>(256 - weight);
  return {_mm_set_epi16(take, take, take, take, keep, keep, keep, keep)};
}

// The two pixels at source, weighed, as 16-bit lanes.
inline __m128i WeighedPair(const uint32_t* source, __m128i weights) {
  const __m128i pair =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source)), _mm_setzero_si128());
  return _mm_mullo_epi16(pair, weights);
}

// Two weighed pairs summed into their two blended pixels, as 16-bit lanes.
inline __m128i SumPairs(__m128i first, __m128i second) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)),
                        8);
}

// One frame row blended across for the box columns [left, right), into row. Four columns go at once
// where each reads two frame pixels in the row (a weight of 0 takes the first whole), with the columns'
// weights from weights (one for each column from left); the last columns, which read only the row's
// last pixel, one by one.
void ScaleRowAcross(const ScaleTaps& columns, const std::vector<PairWeights>& weights, const uint32_t* source,
                    int32_t frameWidth, int32_t left, int32_t right, uint32_t* row) {
  int32_t pairsEnd = right;
  while (pairsEnd > left && columns.first[static_cast<size_t>(pairsEnd - 1)] + 1 >= frameWidth) --pairsEnd;
  const int32_t* first = columns.first.data();
  const PairWeights* weighing = weights.data();
  int32_t x = left;
  for (; x + 4 <= pairsEnd; x += 4) {
    const __m128i pairs01 = SumPairs(WeighedPair(source + first[x], weighing[x - left].lanes),
                                     WeighedPair(source + first[x + 1], weighing[x + 1 - left].lanes));
    const __m128i pairs23 = SumPairs(WeighedPair(source + first[x + 2], weighing[x + 2 - left].lanes),
                                     WeighedPair(source + first[x + 3], weighing[x + 3 - left].lanes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + (x - left)), _mm_packus_epi16(pairs01, pairs23));
  }
  for (; x < right; ++x) {
    const int32_t column = first[x];
    const uint32_t w = columns.weight[static_cast<size_t>(x)];
    const int32_t next = w > 0 ? column + 1 : column;
    row[x - left] = Blend(source[column], source[next], w);
  }
}

// out = Blend(upper, lower, weight) for count pixels, weight above 0: each byte is
// (upper * (256 - weight) + lower * weight) >> 8, which fits 16 bits, so eight bytes go at once.
void BlendRows(const uint32_t* upper, const uint32_t* lower, uint32_t weight, uint32_t* out, size_t count) {
  const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - weight));
  const __m128i take = _mm_set1_epi16(static_cast<int16_t>(weight));
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keep),
                                                     _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
                                       8);
    const __m128i high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keep),
                                                      _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
                                        8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
  }
  for (; i < count; ++i) out[i] = Blend(upper[i], lower[i], weight);
}

}  // namespace

void ScaleArea(const FrameScale& scale, const uint32_t* frame, int32_t framePitch, const GfxRect& area,
               uint32_t* box, int32_t boxPitch) {
  const int32_t left = std::max(area.left, 0);
  const int32_t top = std::max(area.top, 0);
  const int32_t right = std::min(area.right, scale.boxWidth);
  const int32_t bottom = std::min(area.bottom, scale.boxHeight);
  if (left >= right || top >= bottom) return;
  const size_t width = static_cast<size_t>(right - left);
  // Box rows next to each other read the same frame rows: each frame row is blended across once, and
  // kept while the box rows below still read it. Two are read at a time.
  struct AcrossRow {
    int32_t frameRow = -1;
    std::vector<uint32_t> pixels;
  };
  AcrossRow kept[2];
  for (AcrossRow& row : kept) row.pixels.resize(width);
  std::vector<PairWeights> weights(width);
  for (size_t i = 0; i < width; ++i)
    weights[i] = WeighPair(scale.columns.weight[static_cast<size_t>(left) + i]);
  const auto across = [&](int32_t frameRow, int32_t alsoNeeded) -> const uint32_t* {
    for (const AcrossRow& row : kept) {
      if (row.frameRow == frameRow) return row.pixels.data();
    }
    AcrossRow& into = kept[0].frameRow == alsoNeeded ? kept[1] : kept[0];
    ScaleRowAcross(scale.columns, weights, frame + static_cast<ptrdiff_t>(frameRow) * framePitch,
                   scale.frameWidth, left, right, into.pixels.data());
    into.frameRow = frameRow;
    return into.pixels.data();
  };
  for (int32_t y = top; y < bottom; ++y) {
    const int32_t firstRow = scale.rows.first[static_cast<size_t>(y)];
    const uint32_t rowWeight = scale.rows.weight[static_cast<size_t>(y)];
    uint32_t* out = box + static_cast<ptrdiff_t>(y) * boxPitch + left;
    if (rowWeight == 0) {
      std::memcpy(out, across(firstRow, -1), width * sizeof(uint32_t));
      continue;
    }
    const uint32_t* upper = across(firstRow, firstRow + 1);
    const uint32_t* lower = across(firstRow + 1, firstRow);
    BlendRows(upper, lower, rowWeight, out, width);
  }
}
