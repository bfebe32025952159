// The general path: triangles transformed, clipped, snapped and filled pixel by pixel.
#include "device/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "device/aligned_rectangle.h"
#include "device/pixel_stage.h"
#include "device/rectangle_memory.h"
#include "device/triangle_setup.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Vertices outside this band (in units of w) are clipped; inside it the viewport clamps.
constexpr double kGuardBand = 4.0;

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

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, double t) {
  ClipVertex r{};
  for (int i = 0; i < 4; ++i) r.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
  for (int i = 0; i < kAttrCount; ++i) r.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
  return r;
}

int64_t Cross(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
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

}  // namespace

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

bool Placed(const ClipVertex& v) {
  return std::isfinite(v.position[0]) && std::isfinite(v.position[1]) && std::isfinite(v.position[2]) &&
         std::isfinite(v.position[3]);
}

bool Inside(const ClipVertex& v) {
  // Every plane without a branch each: almost every vertex is inside all of them.
  bool outside = !Placed(v);
  for (int plane = 0; plane < kPlaneCount; ++plane) outside |= PlaneDistance(v, plane) < 0;
  return !outside;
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
    // A vertex with no place (not a number, or infinite) leaves its triangles out.
    if (!(Placed(clip[0]) && Placed(clip[i]) && Placed(clip[i + 1]))) continue;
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

bool DrawTriangleFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                     const RasterTexture& texture, const RasterTarget& target, const RasterOptions& options,
                     RectangleMemory* memory) {
  if (vertexCount < 3) return false;
  AlignedRectangle rectangle;
  if (FindFanRectangle(state, vertices, vertexCount, target, options, memory, &rectangle)) {
    const PixelState p = MakePixelState(state, target.depth != nullptr, target.hasAlpha);
    FillAlignedRectangle(rectangle, p, Sampler{texture}, target, options,
                         PixelArea{0, 0, target.width, target.height}, false);
    return true;
  }
  DrawGeneralFan(state, vertices, vertexCount, texture, target);
  return false;
}
