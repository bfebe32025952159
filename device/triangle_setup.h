// The vertex stage and the triangle set-up of the rasterizer: transform, clip volume, snapping to the
// screen and the planes of a triangle's values. The rectangle shortcut works a fan out through them as
// the general path does, so that both land on the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "device/held_rectangle.h"
#include "device/pipeline_state.h"
#include "device/pixel_stage.h"
#include "device/rasterizer.h"

// Screen positions are snapped to 1/256 pixel, as hardware snaps them, so that coverage is decided
// exactly by integer edge functions.
constexpr int64_t kSubPixel = 256;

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

// A plane's value at (dx, dy) from the triangle's first vertex.
inline double Evaluate(const Plane& p, double dx, double dy) {
  return (p.a0 + p.gx * dx) + p.gy * dy;
}

// x / q, sparing the division where q is 1 (no perspective), which leaves x as it is.
inline double DivideByQ(double x, double q) {
  return q == 1.0 ? x : x / q;
}

GfxMatrix WorldViewProjection(const GfxDeviceState& s);
// A vertex through m (world, view and projection), the texture transform and lighting.
ClipVertex TransformVertex(const FanVertex& v, const GfxMatrix& m, const GfxDeviceState& s);
// Whether a vertex has a place: every coordinate a finite number.
bool Placed(const ClipVertex& v);
// Whether a vertex has a place inside the clip volume.
bool Inside(const ClipVertex& v);

// Sutherland-Hodgman against every plane of the clip volume. A polygon entirely inside comes back
// unchanged, in its own order.
std::vector<ClipVertex> ClipPolygon(std::vector<ClipVertex> polygon);

// A vertex in the clip volume to the target's pixels, snapped to 1/256 pixel.
ScreenVertex ToScreen(const ClipVertex& v, const RasterTarget& target);

// Returns false for triangles that are not drawn: degenerate ones and, as the default cull mode does,
// those wound counter-clockwise on the screen.
bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Triangle* t);

// Texture stage 0's reads: point sampling with wrap addressing; no texture reads opaque white.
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

// The diffuse colour at (dx, dy), rounded to bytes.
inline uint32_t DiffuseAt(const Triangle& t, double dx, double dy, double q) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const double value = DivideByQ(Evaluate(t.attr[kAttrDiffuse + i], dx, dy), q);
    const uint32_t byte = value <= 0 ? 0 : value >= 255 ? 255 : static_cast<uint32_t>(RoundHalfAway(value));
    out |= byte << (24 - 8 * i);
  }
  return out;
}
