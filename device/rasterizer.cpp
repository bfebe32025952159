#include "device/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "device/pixel_stage.h"
#include "device/sprite_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Screen positions are snapped to 1/256 pixel, as hardware snaps them, so that coverage is decided
// exactly by integer edge functions.
constexpr int64_t kSubPixel = 256;
// Vertices outside this band (in units of w) are clipped; inside it the viewport clamps.
constexpr double kGuardBand = 4.0;

struct ClipVertex {
  double position[4];  // x, y, z, w after world, view and projection
  double attr[kAttrCount];
};

struct ScreenVertex {
  int64_t x, y;  // 1/256 pixel
  double z;
  double q;                 // 1 / w
  double attr[kAttrCount];  // attributes times q, for perspective-correct interpolation
};

inline double Evaluate(const Plane& p, double dx, double dy) {
  return (p.a0 + p.gx * dx) + p.gy * dy;
}

// x / q, sparing the division where q is 1 (no perspective), which leaves x as it is.
inline double DivideByQ(double x, double q) {
  return q == 1.0 ? x : x / q;
}

GfxMatrix Multiply(const GfxMatrix& a, const GfxMatrix& b) {
  GfxMatrix r{};
  for (int i = 0; i < 4; ++i) {
#if defined(__SSE2__)
    // Two columns at a time, each lane the same sum in the same order as one column at a time.
    for (int j = 0; j < 4; j += 2) {
      __m128d sum = _mm_setzero_pd();
      for (int k = 0; k < 4; ++k) {
        const __m128d column = _mm_setr_pd(b.m[k][j], b.m[k][j + 1]);
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(a.m[i][k]), column));
      }
      r.m[i][j] = static_cast<float>(_mm_cvtsd_f64(sum));
      r.m[i][j + 1] = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum)));
    }
#else
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[i][k]) * b.m[k][j];
      r.m[i][j] = static_cast<float>(sum);
    }
#endif
  }
  return r;
}

GfxMatrix WorldViewProjection(const GfxDeviceState& s) {
  return Multiply(Multiply(s.transforms[kTransformWorld], s.transforms[kTransformView]),
                  s.transforms[kTransformProjection]);
}

ClipVertex TransformVertex(const FanVertex& v, const GfxMatrix& m, const GfxDeviceState& s) {
  ClipVertex out{};
  const double in[4] = {v.x, v.y, v.z, 1.0};
#if defined(__SSE2__)
  // Two columns at a time, each lane the same sum in the same order as one column at a time.
  for (int j = 0; j < 4; j += 2) {
    __m128d sum = _mm_setzero_pd();
    for (int k = 0; k < 4; ++k) {
      const __m128d column = _mm_setr_pd(m.m[k][j], m.m[k][j + 1]);
      sum = _mm_add_pd(sum, _mm_mul_pd(_mm_set1_pd(in[k]), column));
    }
    _mm_storeu_pd(out.position + j, sum);
  }
#else
  for (int j = 0; j < 4; ++j) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += in[k] * m.m[k][j];
    out.position[j] = sum;
  }
#endif
  double u = v.u, t = v.v;
  if (s.stageStates[kTssTextureTransformFlags] == kTtfCount2) {
    // Two coordinates enter as (u, v, 1, 0): the third row carries the offset.
    const GfxMatrix& tm = s.transforms[kTransformTexture0];
    const double nu = u * tm.m[0][0] + t * tm.m[1][0] + tm.m[2][0];
    const double nv = u * tm.m[0][1] + t * tm.m[1][1] + tm.m[2][1];
    u = nu;
    t = nv;
  }
  out.attr[kAttrU] = u;
  out.attr[kAttrV] = t;
  uint32_t diffuse = v.diffuse;
  // With lighting on and no lights on this device, only the (black) ambient and emissive terms remain;
  // the vertex alpha is kept.
  if (s.renderStates[kRsLighting] != 0) diffuse &= 0xFF000000u;
  for (int i = 0; i < 4; ++i) out.attr[kAttrDiffuse + i] = static_cast<double>(Channel(diffuse, 24 - 8 * i));
  return out;
}

// The clip volume: 0 <= z <= w and x, y inside the guard band.
double PlaneDistance(const ClipVertex& v, int plane) {
  const double* p = v.position;
  switch (plane) {
    case 0:
      return p[2];
    case 1:
      return p[3] - p[2];
    case 2:
      return p[0] + kGuardBand * p[3];
    case 3:
      return kGuardBand * p[3] - p[0];
    case 4:
      return p[1] + kGuardBand * p[3];
    case 5:
      return kGuardBand * p[3] - p[1];
    default:
      return p[3] - 1e-9;
  }
}
constexpr int kPlaneCount = 7;

bool Inside(const ClipVertex& v) {
  // Every plane without a branch each: almost every vertex is inside all of them.
  bool outside = false;
  for (int plane = 0; plane < kPlaneCount; ++plane) outside |= PlaneDistance(v, plane) < 0;
  return !outside;
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, double t) {
  ClipVertex r{};
  for (int i = 0; i < 4; ++i) r.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
  for (int i = 0; i < kAttrCount; ++i) r.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
  return r;
}

// Sutherland-Hodgman against every plane of the clip volume. A polygon entirely inside comes back
// unchanged, in its own order.
std::vector<ClipVertex> ClipPolygon(std::vector<ClipVertex> polygon) {
  std::vector<ClipVertex> next;
  for (int plane = 0; plane < kPlaneCount && !polygon.empty(); ++plane) {
    next.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
      const ClipVertex& a = polygon[i];
      const ClipVertex& b = polygon[(i + 1) % polygon.size()];
      const double da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
      if (da >= 0) next.push_back(a);
      if ((da >= 0) != (db >= 0)) next.push_back(Lerp(a, b, da / (da - db)));
    }
    polygon.swap(next);
  }
  return polygon;
}

ScreenVertex ToScreen(const ClipVertex& v, const RasterTarget& target) {
  ScreenVertex s{};
  const double q = 1.0 / v.position[3];
  // Without perspective w is 1, and multiplying by q = 1 changes nothing.
  const bool flat = q == 1.0;
  const double sx = ((flat ? v.position[0] : v.position[0] * q) + 1.0) * 0.5 * target.width;
  const double sy = (1.0 - (flat ? v.position[1] : v.position[1] * q)) * 0.5 * target.height;
  s.x = RoundHalfAway(sx * kSubPixel);
  s.y = RoundHalfAway(sy * kSubPixel);
  s.z = flat ? v.position[2] : v.position[2] * q;
  s.q = q;
  for (int i = 0; i < kAttrCount; ++i) s.attr[i] = flat ? v.attr[i] : v.attr[i] * q;
  return s;
}

int64_t Cross(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Returns false for triangles that are not drawn: degenerate ones and, as the default cull mode does,
// those wound counter-clockwise on the screen.
bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Triangle* t) {
  const int64_t area = Cross(a, b, c);
  if (area <= 0) return false;
  const ScreenVertex* v[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    t->x[i] = v[i]->x;
    t->y[i] = v[i]->y;
  }
  const double scale = 1.0 / kSubPixel;
  t->x0 = a.x * scale;
  t->y0 = a.y * scale;
  const double x1 = (b.x - a.x) * scale, y1 = (b.y - a.y) * scale;
  const double x2 = (c.x - a.x) * scale, y2 = (c.y - a.y) * scale;
  const double det = x1 * y2 - x2 * y1;
  auto plane = [&](double a0, double a1, double a2) {
    // A value equal at the three corners has no gradient. The divisions would give zeros of one sign
    // or the other, which leave every sum they enter unchanged but for the sign of a zero, and no
    // use of these values tells the two zeros apart.
    if (a0 == a1 && a0 == a2 && std::isfinite(a0)) return Plane{a0, 0, 0};
    const double d1 = a1 - a0, d2 = a2 - a0;
    return Plane{a0, (d1 * y2 - d2 * y1) / det, (d2 * x1 - d1 * x2) / det};
  };
  t->z = plane(a.z, b.z, c.z);
  t->q = plane(a.q, b.q, c.q);
  for (int i = 0; i < kAttrCount; ++i) t->attr[i] = plane(a.attr[i], b.attr[i], c.attr[i]);
  return true;
}

struct Sampler {
  const RasterTexture& texture;
  uint32_t Fetch(int32_t column, int32_t row) const {
    if (texture.texels == nullptr) return 0xFFFFFFFFu;
    const uint32_t texel = texture.texels[static_cast<size_t>(row) * texture.width + column];
    return texture.hasAlpha ? texel : (texel | 0xFF000000u);
  }
  int32_t Column(double u) const { return texture.texels == nullptr ? 0 : TexelIndex(u, texture.width); }
  int32_t Row(double v) const { return texture.texels == nullptr ? 0 : TexelIndex(v, texture.height); }
};

uint32_t DiffuseAt(const Triangle& t, double dx, double dy, double q) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const double value = DivideByQ(Evaluate(t.attr[kAttrDiffuse + i], dx, dy), q);
    const uint32_t byte = value <= 0 ? 0 : value >= 255 ? 255 : static_cast<uint32_t>(RoundHalfAway(value));
    out |= byte << (24 - 8 * i);
  }
  return out;
}

// The top-left rule: a pixel centre exactly on an edge belongs to the triangle only for a top edge
// (horizontal, the triangle below it) or a left edge. In y-down clockwise order those run right and up.
int64_t EdgeBias(int64_t dx, int64_t dy) {
  return (dy < 0 || (dy == 0 && dx > 0)) ? 0 : -1;
}

void RasterizeTriangle(const Triangle& t, const PixelState& p, const Sampler& sampler,
                       const RasterTarget& target) {
  int64_t minX = std::min({t.x[0], t.x[1], t.x[2]}), maxX = std::max({t.x[0], t.x[1], t.x[2]});
  int64_t minY = std::min({t.y[0], t.y[1], t.y[2]}), maxY = std::max({t.y[0], t.y[1], t.y[2]});
  // Pixels whose centres (256 x + 128) may lie inside, clamped to the target.
  const int64_t x0 = std::max<int64_t>(0, (minX - 128) / kSubPixel);
  const int64_t x1 = std::min<int64_t>(target.width - 1, (maxX - 128 + kSubPixel - 1) / kSubPixel);
  const int64_t y0 = std::max<int64_t>(0, (minY - 128) / kSubPixel);
  const int64_t y1 = std::min<int64_t>(target.height - 1, (maxY - 128 + kSubPixel - 1) / kSubPixel);
  if (x0 > x1 || y0 > y1) return;

  int64_t stepX[3], stepY[3], rowStart[3];
  const int64_t cx = x0 * kSubPixel + 128, cy = y0 * kSubPixel + 128;
  for (int e = 0; e < 3; ++e) {
    const int a = e, b = (e + 1) % 3;
    const int64_t dx = t.x[b] - t.x[a], dy = t.y[b] - t.y[a];
    rowStart[e] = dx * (cy - t.y[a]) - dy * (cx - t.x[a]) + EdgeBias(dx, dy);
    stepX[e] = -dy * kSubPixel;
    stepY[e] = dx * kSubPixel;
  }
  for (int64_t y = y0; y <= y1; ++y) {
    int64_t e0 = rowStart[0], e1 = rowStart[1], e2 = rowStart[2];
    const double dy = (static_cast<double>(y) + 0.5) - t.y0;
    uint32_t* colourRow = target.colour + y * target.width;
    uint16_t* depthRow = target.depth != nullptr ? target.depth + y * target.width : nullptr;
    for (int64_t x = x0; x <= x1; ++x) {
      if ((e0 | e1 | e2) >= 0) {
        const double dx = (static_cast<double>(x) + 0.5) - t.x0;
        const double q = Evaluate(t.q, dx, dy);
        const int32_t column = sampler.Column(Evaluate(t.attr[kAttrU], dx, dy) / q);
        const int32_t row = sampler.Row(Evaluate(t.attr[kAttrV], dx, dy) / q);
        const uint32_t diffuse = p.usesDiffuse ? DiffuseAt(t, dx, dy, q) : 0;
        const uint16_t depth = DepthValue(Evaluate(t.z, dx, dy));
        WritePixel(p, sampler.Fetch(column, row), diffuse, depth, colourRow + x,
                   depthRow != nullptr ? depthRow + x : nullptr);
      }
      e0 += stepX[0];
      e1 += stepX[1];
      e2 += stepX[2];
    }
    for (int e = 0; e < 3; ++e) rowStart[e] += stepY[e];
  }
}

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

// Fills the pixels of an aligned rectangle that lie inside clip, row by row. Which texel each pixel
// reads is worked out over the whole rectangle, so that a part of it has the pixels it has in the whole.
// With coverLater, a draw that only marks where it wrote in the depth bits leaves them to be set later.
void FillRectangle(const AlignedRectangle& r, const PixelState& p, const Sampler& sampler,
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
  auto rowPosition = [&](int64_t j) {
    const double dy = (static_cast<double>(r.ys + j) + 0.5) - t.y0;
    return SubTexelPosition(DivideByQ(Evaluate(t.attr[kAttrV], r.dxFirst, dy), r.q), texture.height);
  };
  const TexelSide columns = TexelSide::Make(texture, texture.width, count, columnPosition);
  const TexelSide rows = TexelSide::Make(texture, texture.height, r.ye - r.ys, rowPosition);
  auto rowAt = [&](int64_t y) {
    const int64_t j = y - r.ys;
    return rows.At(j, rows.run.stepped ? 0 : rowPosition(j));
  };
  const int64_t first = xs - r.xs, width = xe - xs;  // the columns drawn, from the rectangle's first

  const uint32_t diffuse = p.usesDiffuse ? DiffuseAt(t, r.dxFirst, r.dyFirst, r.q) : 0;
  const uint16_t depth = DepthValue(Evaluate(t.z, r.dxFirst, r.dyFirst));
  DeferredDepth* deferred =
      target.deferredDepth != nullptr && target.deferredDepth->active ? target.deferredDepth : nullptr;
  const bool sprite = IsSpriteState(p) && texture.texels != nullptr;
  // A draw at depth 0 that passes "less or equal" everywhere only marks where it wrote.
  const bool coversDepth = deferred != nullptr && sprite && p.depthTest && depth == 0;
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

// Everything that decides whether a fan of four vertices is an aligned rectangle, and which one: the
// vertices, the transforms, the two states the vertex stage reads and the target's size.
struct RectangleInputs {
  FanVertex vertices[4];
  GfxMatrix world, view, projection, texture;
  uint32_t textureTransformFlags;
  uint32_t lighting;
  int32_t targetWidth, targetHeight;
};
static_assert(sizeof(RectangleInputs) == 4 * sizeof(FanVertex) + 4 * sizeof(GfxMatrix) + 16,
              "compared byte for byte: no padding");

RectangleInputs RectangleInputsOf(const GfxDeviceState& s, const FanVertex* vertices,
                                  const RasterTarget& target) {
  RectangleInputs in;
  std::memcpy(in.vertices, vertices, sizeof in.vertices);
  in.world = s.transforms[kTransformWorld];
  in.view = s.transforms[kTransformView];
  in.projection = s.transforms[kTransformProjection];
  in.texture = s.transforms[kTransformTexture0];
  in.textureTransformFlags = s.stageStates[kTssTextureTransformFlags];
  in.lighting = s.renderStates[kRsLighting] != 0 ? 1 : 0;
  in.targetWidth = target.width;
  in.targetHeight = target.height;
  return in;
}

// No scene draws more than this many rectangles worth remembering.
constexpr size_t kRememberedDraws = 4096;

}  // namespace

void MakeDepthReal(DeferredDepth& deferred, const RasterTarget& target) {
  if (!deferred.active) return;
  deferred.active = false;
  if (target.depth == nullptr) return;
  const uint8_t* covered = CoveredBits(deferred);
  for (int32_t y = 0; y < target.height; ++y) {
    const uint8_t* bits = covered + static_cast<size_t>(y) * deferred.bytesPerRow;
    uint16_t* row = target.depth + static_cast<size_t>(y) * target.width;
    for (int32_t x = 0; x < target.width; ++x) row[x] = PixelCovered(bits, x) ? 0 : deferred.clearValue;
  }
}

void DeferDepthClear(DeferredDepth& deferred, int32_t width, int32_t height, uint16_t value) {
  deferred.active = true;
  deferred.clearValue = value;
  deferred.bytesPerRow = (static_cast<size_t>(width) / 64 + 2) * 8;
  deferred.coveredRows = height;
  deferred.coveredZeroOwed = true;
}

struct RectangleMemory::Entry {
  bool rectangle = false;  // false: nothing remembered in this place
  RectangleInputs inputs;
  AlignedRectangle found;
};

RectangleMemory::RectangleMemory() = default;
RectangleMemory::~RectangleMemory() = default;

bool FindFanRectangle(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                      const RasterTarget& target, const RasterOptions& options, RectangleMemory* memory,
                      AlignedRectangle* found) {
  if (!options.fastRectangles || vertexCount != 4) return false;
  RectangleMemory::Entry* remembered = nullptr;  // this draw's place in the memory
  RectangleInputs inputs;
  if (memory != nullptr && memory->next_ < kRememberedDraws) {
    const size_t place = memory->next_++;
    if (place >= memory->entries_.size()) memory->entries_.resize(place + 1);
    remembered = &memory->entries_[place];
    inputs = RectangleInputsOf(state, vertices, target);
    if (remembered->rectangle && std::memcmp(&remembered->inputs, &inputs, sizeof inputs) == 0) {
      *found = remembered->found;
      return true;
    }
    remembered->rectangle = false;
  }
  const GfxMatrix m = WorldViewProjection(state);
  ClipVertex clip[4];
  for (uint32_t i = 0; i < 4; ++i) {
    clip[i] = TransformVertex(vertices[i], m, state);
    if (!Inside(clip[i])) return false;
  }
  if (!(clip[0].position[3] == clip[1].position[3] && clip[0].position[3] == clip[2].position[3] &&
        clip[0].position[3] == clip[3].position[3])) {
    return false;
  }
  ScreenVertex s[4];
  for (int i = 0; i < 4; ++i) s[i] = ToScreen(clip[i], target);
  AlignedRectangle rectangle{};
  if (!FindAlignedRectangle(s, target, &rectangle)) return false;
  if (remembered != nullptr) *remembered = RectangleMemory::Entry{true, inputs, rectangle};
  *found = rectangle;
  return true;
}

void DrawGeneralFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                    const RasterTexture& texture, const RasterTarget& target) {
  if (vertexCount < 3) return;
  const PixelState p = MakePixelState(state, target.depth != nullptr, target.hasAlpha);
  const Sampler sampler{texture};
  const GfxMatrix m = WorldViewProjection(state);
  std::vector<ClipVertex> clip(vertexCount);
  for (uint32_t i = 0; i < vertexCount; ++i) clip[i] = TransformVertex(vertices[i], m, state);
  if (p.depthTest && target.deferredDepth != nullptr) MakeDepthReal(*target.deferredDepth, target);
  for (uint32_t i = 1; i + 1 < vertexCount; ++i) {
    std::vector<ClipVertex> polygon{clip[0], clip[i], clip[i + 1]};
    if (!(Inside(polygon[0]) && Inside(polygon[1]) && Inside(polygon[2]))) polygon = ClipPolygon(polygon);
    if (polygon.size() < 3) continue;
    std::vector<ScreenVertex> screen(polygon.size());
    for (size_t k = 0; k < polygon.size(); ++k) screen[k] = ToScreen(polygon[k], target);
    for (size_t k = 1; k + 1 < screen.size(); ++k) {
      Triangle t{};
      if (SetUpTriangle(screen[0], screen[k], screen[k + 1], &t)) RasterizeTriangle(t, p, sampler, target);
    }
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
  const bool deferred = target.deferredDepth != nullptr && target.deferredDepth->active;
  held->coversDepth = deferred && IsSpriteState(p) && texture.texels != nullptr && p.depthTest && depth == 0;
  held->realDepth = p.depthTest && !held->coversDepth;
  held->key = 0;
}

uint64_t HeldDigest(const HeldRectangle& held) {
  // What differs most between a scene's draws; SamePixels compares the rest.
  uint64_t key = 0xcbf29ce484222325u;
  auto mix = [&key](uint64_t value) { key = (key ^ value) * 0x100000001b3u + (key >> 29); };
  auto word = [](int32_t high, int32_t low) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
  };
  mix(word(held.box.left, held.box.top));
  mix(word(held.box.right, held.box.bottom));
  mix(held.content);
  mix(held.pixels.constant);
  uint64_t bits;
  std::memcpy(&bits, &held.shape.t.attr[kAttrU].a0, 8);
  mix(bits);
  std::memcpy(&bits, &held.shape.t.attr[kAttrV].a0, 8);
  mix(bits);
  return key;
}

bool SamePixels(const HeldRectangle& a, const HeldRectangle& b) {
  return a.key == b.key && a.content == b.content && a.coversDepth == b.coversDepth &&
         a.texture.width == b.texture.width && a.texture.height == b.texture.height &&
         a.texture.hasAlpha == b.texture.hasAlpha &&
         (a.texture.texels == nullptr) == (b.texture.texels == nullptr) && a.box == b.box &&
         a.pixels == b.pixels && std::memcmp(&a.shape, &b.shape, sizeof a.shape) == 0;
}

void FillHeldRectangle(const HeldRectangle& held, const RasterTarget& target, const RasterOptions& options,
                       const PixelArea& clip, bool coverLater) {
  FillRectangle(held.shape, held.pixels, Sampler{held.texture}, target, options, clip, coverLater);
}

bool DrawTriangleFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                     const RasterTexture& texture, const RasterTarget& target, const RasterOptions& options,
                     RectangleMemory* memory) {
  if (vertexCount < 3) return false;
  AlignedRectangle rectangle;
  if (FindFanRectangle(state, vertices, vertexCount, target, options, memory, &rectangle)) {
    const PixelState p = MakePixelState(state, target.depth != nullptr, target.hasAlpha);
    FillRectangle(rectangle, p, Sampler{texture}, target, options,
                  PixelArea{0, 0, target.width, target.height}, false);
    return true;
  }
  DrawGeneralFan(state, vertices, vertexCount, texture, target);
  return false;
}
