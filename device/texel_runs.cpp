#include "device/texel_runs.h"

#include <algorithm>

#include "device/device_checks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

TexelKind KindOf(uint32_t texel) {
  const uint32_t alpha = texel >> 24;
  return alpha == 0 ? TexelKind::kTransparent : alpha == 255 ? TexelKind::kOpaque : TexelKind::kTranslucent;
}

// The first texel from x on that is not of kind, or width.
int32_t EndOfKind(const uint32_t* row, int32_t x, int32_t width, TexelKind kind) {
#if defined(__SSE2__)
  // Four texels at a time while all four are of the kind.
  const __m128i alphas = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  for (; x + 4 <= width; x += 4) {
    const __m128i alpha = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), alphas);
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
    const int solid = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphas));
    const bool all = kind == TexelKind::kTransparent ? clear == 0xFFFF
                     : kind == TexelKind::kOpaque    ? solid == 0xFFFF
                                                     : (clear | solid) == 0;
    if (!all) break;
  }
#endif
  while (x < width && KindOf(row[x]) == kind) ++x;
  return x;
}

// The runs of a row kept from before describe it as it is now.
void CheckRow(const uint32_t* row, const std::vector<TexelRun>& runs) {
  int32_t start = 0;
  for (const TexelRun& run : runs) {
    for (int32_t x = start; x < run.end && run.kind != TexelKind::kTranslucent; ++x)
      CheckDeviceRule(KindOf(row[x]) == run.kind, "a row's runs describe the texels it holds");
    start = run.end;
  }
}

}  // namespace

void TexelRuns::Reset(int32_t width, int32_t height) {
  width_ = width;
  rows_.assign(static_cast<size_t>(height), {});
  stale_.assign(static_cast<size_t>(height), 1);
}

void TexelRuns::Changed(int32_t top, int32_t bottom) {
  const int32_t height = static_cast<int32_t>(stale_.size());
  for (int32_t y = std::max(top, 0); y < std::min(bottom, height); ++y) stale_[static_cast<size_t>(y)] = 1;
}

const std::vector<TexelRun>& TexelRuns::Row(const uint32_t* texels, int32_t y) {
  std::vector<TexelRun>& runs = rows_[static_cast<size_t>(y)];
  if (stale_[static_cast<size_t>(y)] == 0) {
    if constexpr (kDeviceChecks) CheckRow(texels + static_cast<size_t>(y) * width_, runs);
    return runs;
  }
  stale_[static_cast<size_t>(y)] = 0;
  runs.clear();
  const uint32_t* row = texels + static_cast<size_t>(y) * width_;
  auto add = [&runs](int32_t end, TexelKind kind) {
    if (!runs.empty() && runs.back().kind == kind) {
      runs.back().end = end;
    } else {
      runs.push_back({end, kind});
    }
  };
  // Short runs of transparent or opaque texels are left to the row routine with the texels around
  // them: a run costs more to pass than a few groups of texels do.
  for (int32_t start = 0; start < width_;) {
    const TexelKind kind = KindOf(row[start]);
    const int32_t end = EndOfKind(row, start + 1, width_, kind);
    add(end, end - start < kShortestRun ? TexelKind::kTranslucent : kind);
    start = end;
  }
  return runs;
}
