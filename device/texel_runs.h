// The rows of a texture with alpha as runs of one kind of texel: wholly transparent (alpha 0), wholly
// opaque (alpha 255) or in between. A wide sprite row then copies its opaque runs, passes over its
// transparent ones and blends only the rest, as run-length sprite blitters do, rather than testing
// every group of texels for what it holds.
#pragma once

#include <cstdint>
#include <vector>

// kTranslucent: anything else, texels of any alpha that the row routine takes as they come.
enum class TexelKind : uint8_t { kTransparent, kOpaque, kTranslucent };

// Runs of transparent or opaque texels shorter than this count as translucent.
constexpr int32_t kShortestRun = 64;

struct TexelRun {
  int32_t end;  // one past its last texel; it starts where the one before it ends
  TexelKind kind;
};

class TexelRuns {
 public:
  // For a texture of width x height whose rows are all yet to be read.
  void Reset(int32_t width, int32_t height);
  // Rows top to bottom - 1 were written.
  void Changed(int32_t top, int32_t bottom);
  // The runs of row y, read again from texels (width per row, top row first) if it was written since.
  const std::vector<TexelRun>& Row(const uint32_t* texels, int32_t y);

 private:
  int32_t width_ = 0;
  std::vector<std::vector<TexelRun>> rows_;
  std::vector<uint8_t> stale_;
};
