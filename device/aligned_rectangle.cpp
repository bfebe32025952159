#include "device/aligned_rectangle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "device/deferred_depth.h"
#include "device/sprite_rows.h"

namespace {

// The first pixel whose centre is at or right of (below) a snapped coordinate.
int64_t FirstCentreAtOrAfter(int64_t coordinate) {
  const int64_t n = coordinate - 128;
  return n >= 0 ? (n + kSubPixel - 1) / kSubPixel : -((-n) / kSubPixel);
}

bool IsSpriteState(const PixelState& p) {
  return p.colourOp == kTopModulate && p.colourArg1 == kTaTexture && p.colourArg2 == kTaConstant &&
         p.alphaOp == kTopSelectArg1 && p.alphaArg1 == kTaTexture && p.blend &&
         p.srcBlend == kBlendSrcAlpha && p.destBlend == kBlendInvSrcAlpha && p.writeMask == 0xFFFFFFFFu &&
         (!p.alphaTest || p.alphaFunc == kCmpGreater) &&
         (!p.depthTest || (p.depthFunc == kCmpLessEqual && p.depthWrite));
}

// The texel indices along one side of a rectangle. Where the positions (in 1/256 texels) of its
// first and last pixel show that they advance by a whole number of 1/256 texels per pixel, and
// neither end sits near a rounding boundary, every pixel's rounded position is first + i * step
// exactly, as the general path would round it: the indices follow in integers.
struct TexelSteps {
  bool stepped = false;
  int64_t first = 0;  // the first pixel's rounded position
  int64_t step = 0;
};

TexelSteps StepTexels(double tFirst, double tLast, int64_t count) {
  TexelSteps run;
  constexpr double kLimit = 1e15;
  if (!(tFirst > -kLimit && tFirst < kLimit && tLast > -kLimit && tLast < kLimit)) return run;
  run.first = RoundSubTexel(tFirst);
  if (count == 1) {
    run.stepped = true;
    return run;
  }
  const double span = tLast - tFirst;
  const double step = NearestEven(span / static_cast<double>(count - 1));
  const double drift = span - step * static_cast<double>(count - 1);
  auto clearOfBoundary = [](double t) {
    const double fraction = (t + 0.5) - Floor(t + 0.5);
    return fraction >= 1.0 / 64 && fraction <= 63.0 / 64;
  };
  run.stepped = std::fabs(drift) < 1.0 / 256 && clearOfBoundary(tFirst) && clearOfBoundary(tLast);
  run.step = static_cast<int64_t>(step);
  return run;
}

// The columns (or rows) of pixels 0..count-1 of a side, as the general path samples them.
struct TexelSide {
  TexelSteps run;
  int32_t size;
  // Position of pixel i as the general path computes it, in 1/256 texels.
  template <typename Position>
  static TexelSide Make(const RasterTexture& texture, int32_t size, int64_t count, Position position) {
    TexelSide side{{}, size};
    if (texture.texels == nullptr) {
      side.run.stepped = true;  // untextured: texel 0 everywhere
      side.size = 0;
      return side;
    }
    side.run = StepTexels(position(0), position(count - 1), count);
    return side;
  }
  int32_t At(int64_t i, double t) const {
    if (size == 0) return 0;
    return run.stepped ? WrapTexel(run.first + i * run.step, size) : WrapTexel(RoundSubTexel(t), size);
  }
  // The first index when the side reads texels one by one without wrapping; -1 otherwise.
  int32_t ContiguousStart(int64_t count) const {
    if (size == 0 || !run.stepped || run.step != 256) return -1;
    const int64_t first = run.first >= 0 ? run.first / 256 : (run.first - 255) / 256;
    return first >= 0 && first + count <= size ? static_cast<int32_t>(first) : -1;
  }
};

// Position of a rectangle's pixel row j in its texture, as the general path computes it, in 1/256 texels.
double RowPosition(const AlignedRectangle& r, const RasterTexture& texture, int64_t j) {
  const double dy = (static_cast<double>(r.ys + j) + 0.5) - r.t.y0;
  return SubTexelPosition(DivideByQ(Evaluate(r.t.attr[kAttrV], r.dxFirst, dy), r.q), texture.height);
}

TexelSide RowSide(const AlignedRectangle& r, const RasterTexture& texture) {
  return TexelSide::Make(texture, texture.height, r.ye - r.ys,
                         [&](int64_t j) { return RowPosition(r, texture, j); });
}

// The texture row that pixel row y of the rectangle reads.
int32_t RowAt(const TexelSide& rows, const AlignedRectangle& r, const RasterTexture& texture, int64_t y) {
  const int64_t j = y - r.ys;
  return rows.At(j, rows.run.stepped ? 0 : RowPosition(r, texture, j));
}

// Sprite rows at least this wide go by their texture's runs; narrower ones have too few texels per run
// to gain from it.
constexpr int64_t kRowsByRunsFrom = 64;

// One sprite row by its texture row's runs: an untinted sprite copies its opaque texels, transparent
// ones are passed over (alpha 0 blends to the pixel as it was, and the alpha test turns them away; only
// the depth bits are set when the test is off), and the rest go to the row routine. The row reads
// row.count texels from column first of textureRow and writes them at colour, its depth bits (or
// null) at covered.
void DrawRowByRuns(const RasterTexture& texture, int32_t textureRow, int64_t first, uint32_t* colour,
                   uint8_t* covered, const PixelState& p, SpriteRowFunction drawRow,
                   const SpriteRow& spriteRow, const SpriteRows& row) {
  const bool untinted = (p.constant & 0x00FFFFFFu) == 0x00FFFFFFu;
  const int64_t end = first + row.count;
  const std::vector<TexelRun>& runs = texture.runs->Row(texture.texels, textureRow);
  const uint32_t* texelRow = texture.texels + static_cast<size_t>(textureRow) * texture.width;
  auto at = std::upper_bound(runs.begin(), runs.end(), first,
                             [](int64_t x, const TexelRun& texels) { return x < texels.end; });
  for (int64_t from = first; at != runs.end() && from < end; ++at) {
    const int64_t to = std::min<int64_t>(at->end, end);
    const int64_t i = from - first, n = to - from;
    if (at->kind == TexelKind::kTransparent) {
      if (covered != nullptr && !p.alphaTest) SetCoveredSpan(covered, spriteRow.coveredBit + i, n);
    } else if (at->kind == TexelKind::kOpaque && untinted) {
      std::memcpy(colour + i, texelRow + from, static_cast<size_t>(n) * 4);
      if (covered != nullptr) SetCoveredSpan(covered, spriteRow.coveredBit + i, n);
    } else {
      SpriteRow part = spriteRow;
      part.covered = covered;
      part.coveredBit = spriteRow.coveredBit + i;
      SpriteRows piece = row;
      piece.texels = texelRow + from;
      piece.colour = colour + i;
      piece.depth = nullptr;
      piece.count = n;
      piece.rows = 1;
      drawRow(part, piece);
    }
    from = to;
  }
}

}  // namespace

bool MarksDepthOnly(const PixelState& p, const RasterTexture& texture, uint16_t depth,
                    const DeferredDepth* deferred) {
  return deferred != nullptr && deferred->active && IsSpriteState(p) && texture.texels != nullptr &&
         p.depthTest && depth == 0;
}

bool FindAlignedRectangle(const ScreenVertex* v, const RasterTarget& target, AlignedRectangle* r) {
  for (int i = 0; i < 4; ++i) {
    const ScreenVertex& a = v[i];
    const ScreenVertex& b = v[(i + 1) % 4];
    const bool horizontal = a.y == b.y, vertical = a.x == b.x;
    if (horizontal == vertical) return false;
    if (i > 0 && horizontal == (v[i - 1].y == a.y)) return false;  // edges must alternate
  }
  Triangle second;  // SetUpTriangle fills every field
  if (!SetUpTriangle(v[0], v[1], v[2], &r->t) || !SetUpTriangle(v[0], v[2], v[3], &second)) return false;
  const Triangle& t = r->t;
  if (!(t.z == second.z && t.q == second.q)) return false;
  for (int i = 0; i < kAttrCount; ++i) {
    if (!(t.attr[i] == second.attr[i])) return false;
  }
  if (t.attr[kAttrU].gy != 0 || t.attr[kAttrV].gx != 0 || t.z.gx != 0 || t.z.gy != 0 || t.q.gx != 0 ||
      t.q.gy != 0) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (t.attr[kAttrDiffuse + i].gx != 0 || t.attr[kAttrDiffuse + i].gy != 0) return false;
  }
  const int64_t left = std::min(v[0].x, v[2].x), right = std::max(v[0].x, v[2].x);
  const int64_t top = std::min(v[0].y, v[2].y), bottom = std::max(v[0].y, v[2].y);
  r->xs = std::max<int64_t>(0, FirstCentreAtOrAfter(left));
  r->xe = std::min<int64_t>(target.width, FirstCentreAtOrAfter(right));
  r->ys = std::max<int64_t>(0, FirstCentreAtOrAfter(top));
  r->ye = std::min<int64_t>(target.height, FirstCentreAtOrAfter(bottom));
  r->dxFirst = (static_cast<double>(r->xs) + 0.5) - t.x0;
  r->dyFirst = (static_cast<double>(r->ys) + 0.5) - t.y0;
  r->q = Evaluate(t.q, r->dxFirst, r->dyFirst);
  return true;
}

// Fills the pixels of an aligned rectangle that lie inside clip, row by row. Which texel each pixel
// reads is worked out over the whole rectangle, so that a part of it has the pixels it has in the whole.
// With coverLater, a draw that only marks where it wrote in the depth bits leaves them to be set later.
void FillAlignedRectangle(const AlignedRectangle& r, const PixelState& p, const Sampler& sampler,
                          const RasterTarget& target, const RasterOptions& options, const PixelArea& clip,
                          bool coverLater) {
  const int64_t xs = std::max<int64_t>(r.xs, clip.left), xe = std::min<int64_t>(r.xe, clip.right);
  const int64_t ys = std::max<int64_t>(r.ys, clip.top), ye = std::min<int64_t>(r.ye, clip.bottom);
  if (xs >= xe || ys >= ye) return;  // no pixel centre inside it, or none inside clip
  const Triangle& t = r.t;
  const RasterTexture& texture = sampler.texture;
  const int64_t count = r.xe - r.xs;
  auto columnPosition = [&](int64_t i) {
    const double dx = (static_cast<double>(r.xs + i) + 0.5) - t.x0;
    return SubTexelPosition(DivideByQ(Evaluate(t.attr[kAttrU], dx, r.dyFirst), r.q), texture.width);
  };
  const TexelSide columns = TexelSide::Make(texture, texture.width, count, columnPosition);
  const TexelSide rows = RowSide(r, texture);
  auto rowAt = [&](int64_t y) { return RowAt(rows, r, texture, y); };
  const int64_t first = xs - r.xs, width = xe - xs;  // the columns drawn, from the rectangle's first

  const uint32_t diffuse = p.usesDiffuse ? DiffuseAt(t, r.dxFirst, r.dyFirst, r.q) : 0;
  const uint16_t depth = DepthValue(Evaluate(t.z, r.dxFirst, r.dyFirst));
  DeferredDepth* deferred =
      target.deferredDepth != nullptr && target.deferredDepth->active ? target.deferredDepth : nullptr;
  const bool sprite = IsSpriteState(p) && texture.texels != nullptr;
  const bool coversDepth = MarksDepthOnly(p, texture, depth, deferred);
  if (deferred != nullptr && p.depthTest && !coversDepth) MakeDepthReal(*deferred, target);
  uint16_t* const depthBuffer = coversDepth ? nullptr : target.depth;
  const bool writesCover = coversDepth && !coverLater;
  uint8_t* const coveredBits = writesCover ? CoveredBits(*deferred) : nullptr;

  const int32_t wholeStart = columns.ContiguousStart(count);
  const int32_t contiguousStart = wholeStart < 0 ? -1 : wholeStart + static_cast<int32_t>(first);
  thread_local std::vector<int32_t> table;
  if (contiguousStart < 0 || !sprite) {
    table.resize(static_cast<size_t>(width));
    for (int64_t i = 0; i < width; ++i) {
      const int64_t column = first + i;
      table[static_cast<size_t>(i)] = columns.At(column, columns.run.stepped ? 0 : columnPosition(column));
    }
  }

  if (!sprite) {
    for (int64_t y = ys; y < ye; ++y) {
      const int32_t row = rowAt(y);
      uint32_t* colourRow = target.colour + y * target.width + xs;
      uint16_t* depthRow = depthBuffer != nullptr ? depthBuffer + y * target.width + xs : nullptr;
      for (int64_t i = 0; i < width; ++i) {
        WritePixel(p, sampler.Fetch(table[static_cast<size_t>(i)], row), diffuse, depth, colourRow + i,
                   depthRow != nullptr ? depthRow + i : nullptr);
      }
    }
    return;
  }

  const bool contiguous = contiguousStart >= 0;
  const SpriteRowFunction drawRow =
      ChooseSpriteRow({p.alphaTest,
                       writesCover   ? RowDepth::kCover
                       : coversDepth ? RowDepth::kNone
                       : p.depthTest ? RowDepth::kWrite
                                     : RowDepth::kNone,
                       p.targetAlpha, (p.constant & 0x00FFFFFFu) != 0x00FFFFFFu},
                      options.widestRow);
  SpriteRow spriteRow{texture.hasAlpha ? 0u : 0xFF000000u, p.alphaRef, p.constant, depth, nullptr, xs};
  SpriteRows run{
      nullptr, 0,       table.data(), contiguous,
      nullptr, nullptr, target.width, writesCover ? static_cast<ptrdiff_t>(deferred->bytesPerRow) : 0,
      width,   1};
  auto startAt = [&](int64_t y, int32_t row) {
    run.texels =
        texture.texels + static_cast<size_t>(row) * texture.width + (contiguous ? contiguousStart : 0);
    run.colour = target.colour + y * target.width + xs;
    run.depth = depthBuffer != nullptr ? depthBuffer + y * target.width + xs : nullptr;
    if (writesCover) spriteRow.covered = coveredBits + static_cast<size_t>(y) * deferred->bytesPerRow;
  };
  // A wide row from a texture with alpha goes by its runs; depth must not be tested for that, and an
  // alpha reference of 255 would turn away opaque texels too.
  if (contiguous && texture.runs != nullptr && width >= kRowsByRunsFrom && (coversDepth || !p.depthTest) &&
      (!p.alphaTest || p.alphaRef < 255)) {
    for (int64_t y = ys; y < ye; ++y) {
      uint8_t* coveredRow =
          writesCover ? coveredBits + static_cast<size_t>(y) * deferred->bytesPerRow : nullptr;
      DrawRowByRuns(texture, rowAt(y), contiguousStart, target.colour + y * target.width + xs, coveredRow, p,
                    drawRow, spriteRow, run);
    }
    return;
  }
  // Rows that step one texture row at a time without wrapping go to the row routine in one run.
  const int64_t height = ye - ys;
  const int32_t firstRow = rowAt(ys);
  if (rows.run.stepped && rows.run.step == 256 && rows.size > 0 && firstRow + height <= rows.size &&
      rows.At(ye - 1 - r.ys, 0) == firstRow + height - 1) {
    startAt(ys, firstRow);
    run.texelStride = texture.width;
    run.rows = height;
    // A narrow part, a glyph most often, reads its texels packed together.
    if (contiguous && texture.cells != nullptr && width < kRowsByRunsFrom && height > 1) {
      run.texels = texture.cells->Cell(texture.texels, texture.width, contiguousStart, firstRow,
                                       static_cast<int32_t>(width), static_cast<int32_t>(height));
      run.texelStride = width;
    }
    drawRow(spriteRow, run);
    return;
  }
  for (int64_t y = ys; y < ye; ++y) {
    startAt(y, rowAt(y));
    drawRow(spriteRow, run);
  }
}

void HoldRectangle(HeldRectangle* held, const GfxDeviceState& state, const RasterTexture& texture,
                   uint64_t content, const RasterTarget& target) {
  const AlignedRectangle& shape = held->shape;
  held->pixels = MakePixelState(state, target.depth != nullptr, target.hasAlpha);
  held->texture = texture;
  held->content = texture.texels != nullptr ? content : 0;
  held->box = shape.xs < shape.xe && shape.ys < shape.ye
                  ? PixelArea{static_cast<int32_t>(shape.xs), static_cast<int32_t>(shape.ys),
                              static_cast<int32_t>(shape.xe), static_cast<int32_t>(shape.ye)}
                  : PixelArea{};
  const PixelState& p = held->pixels;
  const uint16_t depth = DepthValue(Evaluate(shape.t.z, shape.dxFirst, shape.dyFirst));
  held->coversDepth = MarksDepthOnly(p, texture, depth, target.deferredDepth);
  held->realDepth = p.depthTest && !held->coversDepth;
  held->key = 0;
  held->readContent = held->content;
}

std::pair<int32_t, int32_t> TexelRowsRead(const AlignedRectangle& r, const RasterTexture& texture) {
  if (texture.texels == nullptr || r.ys >= r.ye || r.xs >= r.xe) return {0, 0};
  const TexelSide rows = RowSide(r, texture);
  if (rows.run.stepped) {
    // Rows in steps that never wrap run from one end's row to the other's.
    auto index = [](int64_t sub) { return (sub >= 0 ? sub : sub - 255) / 256; };
    const int64_t first = index(rows.run.first);
    const int64_t last = index(rows.run.first + (r.ye - r.ys - 1) * rows.run.step);
    const int64_t low = std::min(first, last), high = std::max(first, last);
    if (low >= 0 && high < texture.height) return {static_cast<int32_t>(low), static_cast<int32_t>(high + 1)};
  }
  int32_t top = texture.height, bottom = 0;
  for (int64_t y = r.ys; y < r.ye; ++y) {
    const int32_t row = RowAt(rows, r, texture, y);
    top = std::min(top, row);
    bottom = std::max(bottom, row + 1);
  }
  return {top, bottom};
}

void FillHeldRectangle(const HeldRectangle& held, const RasterTarget& target, const RasterOptions& options,
                       const PixelArea& clip, bool coverLater) {
  FillAlignedRectangle(held.shape, held.pixels, Sampler{held.texture}, target, options, clip, coverLater);
}
