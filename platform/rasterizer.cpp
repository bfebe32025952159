#include "platform/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pixel_stage.h"
#include "platform/sprite_rows.h"

namespace {

// Interpolated attributes: texture u, v and the diffuse channels a, r, g, b (0..255).
constexpr int kAttrU = 0;
constexpr int kAttrV = 1;
constexpr int kAttrDiffuse = 2;
constexpr int kAttrCount = 6;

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

// A value that varies linearly over the screen, relative to the triangle's first vertex.
struct Plane {
  double a0, gx, gy;
  bool operator==(const Plane&) const = default;
};

inline double Evaluate(const Plane& p, double dx, double dy) {
  return (p.a0 + p.gx * dx) + p.gy * dy;
}

struct Triangle {
  int64_t x[3], y[3];
  double x0, y0;  // the first vertex in pixels
  Plane z, q;
  Plane attr[kAttrCount];
};

GfxMatrix Multiply(const GfxMatrix& a, const GfxMatrix& b) {
  GfxMatrix r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a.m[i][k]) * b.m[k][j];
      r.m[i][j] = static_cast<float>(sum);
    }
  }
  return r;
}

ClipVertex TransformVertex(const FanVertex& v, const GfxMatrix& m, const GfxDeviceState& s) {
  ClipVertex out{};
  const double in[4] = {v.x, v.y, v.z, 1.0};
  for (int j = 0; j < 4; ++j) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += in[k] * m.m[k][j];
    out.position[j] = sum;
  }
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
  for (int plane = 0; plane < kPlaneCount; ++plane) {
    if (PlaneDistance(v, plane) < 0) return false;
  }
  return true;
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
  const double sx = (v.position[0] * q + 1.0) * 0.5 * target.width;
  const double sy = (1.0 - v.position[1] * q) * 0.5 * target.height;
  s.x = std::llround(sx * kSubPixel);
  s.y = std::llround(sy * kSubPixel);
  s.z = v.position[2] * q;
  s.q = q;
  for (int i = 0; i < kAttrCount; ++i) s.attr[i] = v.attr[i] * q;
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
    const double value = Evaluate(t.attr[kAttrDiffuse + i], dx, dy) / q;
    const uint32_t byte = value <= 0 ? 0 : value >= 255 ? 255 : static_cast<uint32_t>(std::lround(value));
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

// A fan of four vertices forming a screen-aligned rectangle whose u depends only on x and v only on y,
// with constant depth, w and diffuse colour: every pixel's inputs come from one column and one row
// table, computed with the same functions as the general path.
bool DrawRectangle(const ScreenVertex* v, const PixelState& p, const Sampler& sampler,
                   const RasterTarget& target, const RasterOptions& options) {
  for (int i = 0; i < 4; ++i) {
    const ScreenVertex& a = v[i];
    const ScreenVertex& b = v[(i + 1) % 4];
    const bool horizontal = a.y == b.y, vertical = a.x == b.x;
    if (horizontal == vertical) return false;
    if (i > 0 && horizontal == (v[i - 1].y == a.y)) return false;  // edges must alternate
  }
  Triangle first{}, second{};
  if (!SetUpTriangle(v[0], v[1], v[2], &first) || !SetUpTriangle(v[0], v[2], v[3], &second)) return false;
  if (!(first.z == second.z && first.q == second.q)) return false;
  for (int i = 0; i < kAttrCount; ++i) {
    if (!(first.attr[i] == second.attr[i])) return false;
  }
  const Triangle& t = first;
  if (t.attr[kAttrU].gy != 0 || t.attr[kAttrV].gx != 0 || t.z.gx != 0 || t.z.gy != 0 || t.q.gx != 0 ||
      t.q.gy != 0) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (t.attr[kAttrDiffuse + i].gx != 0 || t.attr[kAttrDiffuse + i].gy != 0) return false;
  }

  const int64_t left = std::min(v[0].x, v[2].x), right = std::max(v[0].x, v[2].x);
  const int64_t top = std::min(v[0].y, v[2].y), bottom = std::max(v[0].y, v[2].y);
  const int64_t xs = std::max<int64_t>(0, FirstCentreAtOrAfter(left));
  const int64_t xe = std::min<int64_t>(target.width, FirstCentreAtOrAfter(right));
  const int64_t ys = std::max<int64_t>(0, FirstCentreAtOrAfter(top));
  const int64_t ye = std::min<int64_t>(target.height, FirstCentreAtOrAfter(bottom));
  if (xs >= xe || ys >= ye) return true;

  const double dyFirst = (static_cast<double>(ys) + 0.5) - t.y0;
  const double dxFirst = (static_cast<double>(xs) + 0.5) - t.x0;
  const double q = Evaluate(t.q, dxFirst, dyFirst);
  thread_local std::vector<int32_t> columns;
  columns.resize(static_cast<size_t>(xe - xs));
  for (int64_t x = xs; x < xe; ++x) {
    const double dx = (static_cast<double>(x) + 0.5) - t.x0;
    columns[x - xs] = sampler.Column(Evaluate(t.attr[kAttrU], dx, dyFirst) / q);
  }
  const uint32_t diffuse = p.usesDiffuse ? DiffuseAt(t, dxFirst, dyFirst, q) : 0;
  const uint16_t depth = DepthValue(Evaluate(t.z, dxFirst, dyFirst));
  const bool sprite = IsSpriteState(p) && sampler.texture.texels != nullptr;
  // Where the columns run on without wrapping, the texels of a row can be read in sequence.
  bool contiguous = true;
  for (size_t i = 1; i < columns.size(); ++i) contiguous = contiguous && columns[i] == columns[i - 1] + 1;
  const SpriteRow spriteRow{sampler.texture.hasAlpha ? 0u : 0xFF000000u, p.alphaRef, p.constant, depth};
  const SpriteRowFunction drawRow =
      ChooseSpriteRow({p.alphaTest, p.depthTest, p.targetAlpha, (p.constant & 0x00FFFFFFu) != 0x00FFFFFFu},
                      options.widestRow);

  const int64_t count = xe - xs;
  for (int64_t y = ys; y < ye; ++y) {
    const double dy = (static_cast<double>(y) + 0.5) - t.y0;
    const int32_t row = sampler.Row(Evaluate(t.attr[kAttrV], dxFirst, dy) / q);
    uint32_t* colourRow = target.colour + y * target.width + xs;
    uint16_t* depthRow = target.depth != nullptr ? target.depth + y * target.width + xs : nullptr;
    if (sprite) {
      const uint32_t* texels = sampler.texture.texels + static_cast<size_t>(row) * sampler.texture.width;
      // A narrow rectangle reads a short run from each texture row, a page apart: ask for the next
      // row's run early, before the processor would on its own.
      if (y + 1 < ye && contiguous) {
        const double nextDy = (static_cast<double>(y) + 1.5) - t.y0;
        const int32_t next = sampler.Row(Evaluate(t.attr[kAttrV], dxFirst, nextDy) / q);
        const uint32_t* ahead =
            sampler.texture.texels + static_cast<size_t>(next) * sampler.texture.width + columns[0];
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + count - 1);
      }
      drawRow(spriteRow, contiguous ? texels + columns[0] : texels, columns.data(), contiguous, colourRow,
              depthRow, count);
    } else {
      for (int64_t i = 0; i < count; ++i) {
        WritePixel(p, sampler.Fetch(columns[i], row), diffuse, depth, colourRow + i,
                   depthRow != nullptr ? depthRow + i : nullptr);
      }
    }
  }
  return true;
}

}  // namespace

bool DrawTriangleFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                     const RasterTexture& texture, const RasterTarget& target, const RasterOptions& options) {
  if (vertexCount < 3) return false;
  const GfxMatrix m = Multiply(Multiply(state.transforms[kTransformWorld], state.transforms[kTransformView]),
                               state.transforms[kTransformProjection]);
  std::vector<ClipVertex> clip(vertexCount);
  bool allInside = true;
  for (uint32_t i = 0; i < vertexCount; ++i) {
    clip[i] = TransformVertex(vertices[i], m, state);
    allInside = allInside && Inside(clip[i]);
  }
  const PixelState p = MakePixelState(state, target.depth != nullptr, target.hasAlpha);
  const Sampler sampler{texture};

  if (options.fastRectangles && allInside && vertexCount == 4 && clip[0].position[3] == clip[1].position[3] &&
      clip[0].position[3] == clip[2].position[3] && clip[0].position[3] == clip[3].position[3]) {
    ScreenVertex s[4];
    for (int i = 0; i < 4; ++i) s[i] = ToScreen(clip[i], target);
    if (DrawRectangle(s, p, sampler, target, options)) return true;
  }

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
  return false;
}
