#include "device/retained_frame.h"

#include <algorithm>

namespace {

// Beyond this many edits between the two lists, the draws between their common start and end are all
// taken as unpaired: so much of the frame has changed that the search would cost more than it saves.
constexpr int32_t kMostEdits = 64;
// Beyond this many boxes the union is their bounding box, a superset that is never wrong.
constexpr size_t kMostBoxes = 512;

// Marks the draws of a[0..n) and b[0..m) that a shortest edit script between them leaves unpaired
// (Myers' greedy algorithm). False when it takes more than kMostEdits edits.
bool PairOff(const HeldRectangle* a, int32_t n, const HeldRectangle* b, int32_t m, bool* aUnpaired,
             bool* bUnpaired) {
  const int32_t most = std::min(n + m, kMostEdits);
  const int32_t offset = most + 1;
  std::vector<int32_t> v(static_cast<size_t>(2 * most + 3), 0);
  std::vector<std::vector<int32_t>> trace;
  int32_t edits = -1;
  for (int32_t d = 0; d <= most && edits < 0; ++d) {
    trace.push_back(v);
    for (int32_t k = -d; k <= d; k += 2) {
      int32_t x = (k == -d || (k != d && v[k - 1 + offset] < v[k + 1 + offset])) ? v[k + 1 + offset]
                                                                                 : v[k - 1 + offset] + 1;
      int32_t y = x - k;
      while (x < n && y < m && SamePixels(a[x], b[y])) ++x, ++y;
      v[k + offset] = x;
      if (x >= n && y >= m) {
        edits = d;
        break;
      }
    }
  }
  if (edits < 0) return false;
  std::fill(aUnpaired, aUnpaired + n, true);
  std::fill(bUnpaired, bUnpaired + m, true);
  int32_t x = n, y = m;
  for (int32_t d = edits; d >= 0; --d) {
    const std::vector<int32_t>& at = trace[static_cast<size_t>(d)];
    const int32_t k = x - y;
    int32_t fromX = 0, fromY = 0;
    if (d > 0) {
      const int32_t fromK = (k == -d || (k != d && at[k - 1 + offset] < at[k + 1 + offset])) ? k + 1 : k - 1;
      fromX = at[fromK + offset];
      fromY = fromX - fromK;
    }
    // The diagonal run into (x, y) pairs draws off; the step before it is the edit.
    while (x > fromX && y > fromY) {
      --x, --y;
      aUnpaired[x] = bUnpaired[y] = false;
    }
    x = fromX;
    y = fromY;
  }
  return true;
}

}  // namespace

std::vector<PixelArea> DifferingArea(const FrameContent& before, uint32_t clearColour, const HeldDraws& after,
                                     const PixelArea& whole) {
  if (!before.known || before.draws == nullptr || before.clearColour != clearColour) return {whole};
  const HeldDraws& old = *before.draws;
  // Most frames repeat most of the last one: the common start and end pair off at once.
  size_t start = 0;
  while (start < old.size() && start < after.size() && SamePixels(old[start], after[start])) ++start;
  size_t end = 0;
  while (end < old.size() - start && end < after.size() - start &&
         SamePixels(old[old.size() - 1 - end], after[after.size() - 1 - end])) {
    ++end;
  }
  const int32_t n = static_cast<int32_t>(old.size() - start - end);
  const int32_t m = static_cast<int32_t>(after.size() - start - end);
  if (n == 0 && m == 0) return {};
  std::vector<uint8_t> flags(static_cast<size_t>(n + m), 1);
  bool* oldUnpaired = reinterpret_cast<bool*>(flags.data());
  bool* newUnpaired = oldUnpaired + n;
  if (!PairOff(old.data() + start, n, after.data() + start, m, oldUnpaired, newUnpaired))
    std::fill(oldUnpaired, oldUnpaired + n + m, true);
  std::vector<PixelArea> boxes;
  for (int32_t i = 0; i < n; ++i) {
    if (oldUnpaired[i]) boxes.push_back(Intersection(old[start + static_cast<size_t>(i)].box, whole));
  }
  for (int32_t j = 0; j < m; ++j) {
    if (newUnpaired[j]) boxes.push_back(Intersection(after[start + static_cast<size_t>(j)].box, whole));
  }
  return DisjointUnion(boxes);
}

std::vector<PixelArea> DisjointUnion(const std::vector<PixelArea>& boxes) {
  std::vector<PixelArea> live;
  for (const PixelArea& box : boxes) {
    if (!box.Empty()) live.push_back(box);
  }
  if (live.empty()) return {};
  if (live.size() > kMostBoxes) {
    PixelArea bound = live.front();
    for (const PixelArea& box : live) {
      bound = PixelArea{std::min(bound.left, box.left), std::min(bound.top, box.top),
                        std::max(bound.right, box.right), std::max(bound.bottom, box.bottom)};
    }
    return {bound};
  }
  std::vector<int32_t> edges;
  for (const PixelArea& box : live) {
    edges.push_back(box.top);
    edges.push_back(box.bottom);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<PixelArea> out;
  size_t lastBand = 0;  // where the band above starts in out
  std::vector<std::pair<int32_t, int32_t>> spans;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int32_t top = edges[e], bottom = edges[e + 1];
    spans.clear();
    for (const PixelArea& box : live) {
      if (box.top <= top && box.bottom >= bottom) spans.emplace_back(box.left, box.right);
    }
    std::sort(spans.begin(), spans.end());
    size_t merged = 0;
    for (size_t i = 1; i < spans.size(); ++i) {
      if (spans[i].first <= spans[merged].second) {
        spans[merged].second = std::max(spans[merged].second, spans[i].second);
      } else {
        spans[++merged] = spans[i];
      }
    }
    if (!spans.empty()) spans.resize(merged + 1);
    // A band with the spans of the one just above it, and touching it, lengthens that one.
    const size_t aboveCount = out.size() - lastBand;
    bool same = aboveCount == spans.size() && aboveCount > 0 && out[lastBand].bottom == top;
    for (size_t i = 0; same && i < spans.size(); ++i) {
      same = out[lastBand + i].left == spans[i].first && out[lastBand + i].right == spans[i].second;
    }
    if (same) {
      for (size_t i = lastBand; i < out.size(); ++i) out[i].bottom = bottom;
      continue;
    }
    lastBand = out.size();
    for (const auto& [left, right] : spans) out.push_back(PixelArea{left, top, right, bottom});
  }
  return out;
}
