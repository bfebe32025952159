#include "window/frame_scale.h"

#include <algorithm>
#include <cstddef>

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

void ScaleArea(const FrameScale& scale, const uint32_t* frame, int32_t framePitch, const GfxRect& area,
               uint32_t* box, int32_t boxPitch) {
  const int32_t left = std::max(area.left, 0);
  const int32_t top = std::max(area.top, 0);
  const int32_t right = std::min(area.right, scale.boxWidth);
  const int32_t bottom = std::min(area.bottom, scale.boxHeight);
  for (int32_t y = top; y < bottom; ++y) {
    const int32_t firstRow = scale.rows.first[static_cast<size_t>(y)];
    const uint32_t rowWeight = scale.rows.weight[static_cast<size_t>(y)];
    const uint32_t* upper = frame + static_cast<ptrdiff_t>(firstRow) * framePitch;
    const uint32_t* lower = rowWeight > 0 ? upper + framePitch : upper;
    uint32_t* out = box + static_cast<ptrdiff_t>(y) * boxPitch;
    for (int32_t x = left; x < right; ++x) {
      const int32_t column = scale.columns.first[static_cast<size_t>(x)];
      const uint32_t columnWeight = scale.columns.weight[static_cast<size_t>(x)];
      const int32_t next = columnWeight > 0 ? column + 1 : column;
      out[x] = Blend(Blend(upper[column], upper[next], columnWeight),
                     Blend(lower[column], lower[next], columnWeight), rowWeight);
    }
  }
}
