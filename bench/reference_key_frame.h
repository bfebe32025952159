// What the reference clients of the real-screen benchmark put on the screen for one key: the same
// area the game presents for a Down on the workshop's recipe list, so that the benchmark can set what
// any client pays to receive a key and show that much beside what the game pays.
//
// Measured on the headless window system: once the list is on the screen, a Down presents two
// rectangles (three when the cursor wraps), 37.6k to 43k pixels in all: the line at the top that
// names the recipe (up to 473 x 24 at 186,25) and the two rows the cursor leaves and enters
// (512 x 57, one row of 25 lower for each key, twelve rows). The clients present the same two: a
// 424 x 24 line and a 512 x 57 band walking down the twelve rows, 39,360 pixels a key.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

struct ReferenceRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

inline constexpr int32_t kReferenceWidth = 800;
inline constexpr int32_t kReferenceHeight = 600;
inline constexpr uint32_t kReferenceBackground = 0xFF8080FFu;  // the game's clear colour

// The rectangles the key numbered `key` (0 for the first) changes.
inline std::array<ReferenceRect, 2> ReferenceKeyRects(uint32_t key) {
  constexpr int32_t kRows = 12;
  constexpr int32_t kRowHeight = 25;
  const auto row = static_cast<int32_t>(key % kRows);
  return {{{186, 25, 424, 24}, {25, 225 + row * kRowHeight, 512, 57}}};
}

// Where `rect` of the 800 x 600 frame lands on a screen of `width` x `height` that shows the whole
// frame as large as fits, centred (the game's full screen): the smallest whole-pixel rectangle that
// covers it.
inline ReferenceRect ScaledReferenceRect(const ReferenceRect& rect, int32_t width, int32_t height) {
  const double scale =
      std::min(static_cast<double>(width) / kReferenceWidth, static_cast<double>(height) / kReferenceHeight);
  const double left = (width - kReferenceWidth * scale) / 2;
  const double top = (height - kReferenceHeight * scale) / 2;
  const auto x0 = static_cast<int32_t>(std::floor(left + rect.left * scale));
  const auto y0 = static_cast<int32_t>(std::floor(top + rect.top * scale));
  const auto x1 = static_cast<int32_t>(std::ceil(left + (rect.left + rect.width) * scale));
  const auto y1 = static_cast<int32_t>(std::ceil(top + (rect.top + rect.height) * scale));
  return {x0, y0, std::min(x1, width) - x0, std::min(y1, height) - y0};
}

// The colour the key numbered `key` fills its rectangles with: two colours in turn, each unlike the
// background, so that every key changes every pixel it presents.
inline uint32_t ReferenceKeyColour(uint32_t key) {
  return key % 2 == 0 ? 0xFF203040u : 0xFFE0C020u;
}

// Fills `rect` of a 32-bit image whose rows are `pitch` pixels apart. (The rectangle is a copy: the
// pixels written could otherwise be its own fields, read again after every store.)
inline void FillReferenceRect(uint32_t* pixels, int32_t pitch, ReferenceRect rect, uint32_t colour) {
  for (int32_t y = rect.top; y < rect.top + rect.height; ++y)
    std::fill_n(pixels + static_cast<std::ptrdiff_t>(y) * pitch + rect.left, rect.width, colour);
}
