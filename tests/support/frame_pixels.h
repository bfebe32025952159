// Frames of 800 x 600 pixels as the window tests build them and as a display shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/gfx_types.h"

// A frame as the display shows it: 0xRRGGBB, the top byte not shown.
inline std::vector<uint32_t> Shown(const std::vector<uint32_t>& frame) {
  std::vector<uint32_t> shown;
  shown.reserve(frame.size());
  for (const uint32_t pixel : frame) shown.push_back(pixel & 0xFFFFFF);
  return shown;
}

// Paints rectangle r of an 800-pixel-wide frame in one colour.
inline void Fill(std::vector<uint32_t>& frame, const GfxRect& r, uint32_t colour) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) frame[static_cast<size_t>(y * 800 + x)] = colour;
  }
}
