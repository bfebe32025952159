// Rows of the rectangle shortcut in the sprite batch's configuration: colour = texel x constant,
// alpha = texel alpha, an optional alpha test "greater than", an optional depth test "less or equal"
// with writing (or a mark of where depth 0 was written), source-alpha blending, all channels written. One
// pixel, four or eight at a time, all with the arithmetic of the general pixel stage.
#pragma once

#include <cstddef>
#include <cstdint>

struct SpriteRow {
  uint32_t alphaFill;  // 0xFF000000 for a texture without alpha
  uint32_t alphaRef;
  uint32_t tint;  // the stage constant; its alpha byte is not used
  uint16_t depth;
  uint8_t* covered;    // RowDepth::kCover: the row's bits, one per pixel of the target row
  int64_t coveredBit;  // the bit of the row's first pixel
};

// What a row does with depth: nothing, the test "less or equal" with writing, or (for depth 0, which
// passes that test everywhere) only a bit set for each pixel written.
enum class RowDepth { kNone, kWrite, kCover };

struct SpriteRowFlags {
  bool alphaTest;
  RowDepth depth;
  bool targetAlpha;
  bool tinted;
};

// Where a run of rows reads and writes. Row j reads texels + j * texelStride (texel i at [i] when
// contiguous, else at [columns[i]]) and writes count pixels at colour + j * targetStride (depth, when
// written, at depth + j * targetStride; covered bits at covered + j * coveredStride).
struct SpriteRows {
  const uint32_t* texels;
  ptrdiff_t texelStride;
  const int32_t* columns;
  bool contiguous;
  uint32_t* colour;
  uint16_t* depth;
  ptrdiff_t targetStride;
  ptrdiff_t coveredStride;
  int64_t count;
  int64_t rows;
};

using SpriteRowFunction = void (*)(const SpriteRow& row, const SpriteRows& rows);

// How many pixels a row routine takes at once; tests ask for each to compare them.
enum class RowWidth { kOne = 1, kFour = 4, kEight = 8 };

// The widest the processor allows.
RowWidth WidestRow();
// The routine for flags, no wider than widest (nor than the processor allows).
SpriteRowFunction ChooseSpriteRow(const SpriteRowFlags& flags, RowWidth widest);
