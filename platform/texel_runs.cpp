#include "platform/texel_runs.h"

#include <algorithm>

namespace {

TexelKind KindOf(uint32_t texel) {
  const uint32_t alpha = texel >> 24;
  return alpha == 0 ? TexelKind::kTransparent : alpha == 255 ? TexelKind::kOpaque : TexelKind::kTranslucent;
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
  if (stale_[static_cast<size_t>(y)] == 0) return runs;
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
  int32_t start = 0;
  for (int32_t x = 1; x <= width_; ++x) {
    const TexelKind kind = KindOf(row[start]);
    if (x < width_ && KindOf(row[x]) == kind) continue;
    add(x, x - start < kShortestRun ? TexelKind::kTranslucent : kind);
    start = x;
  }
  return runs;
}
