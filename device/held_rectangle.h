// A draw that landed as a screen-aligned rectangle, worked out up to its pixels: the rasterizer fills
// it at once, or the device holds it until the scene is known, to fill only the part of the frame that
// differs from the one the buffer already shows.
#pragma once

#include <cstdint>

#include "device/drawing_context.h"
#include "device/pixel_stage.h"
#include "device/texel_cells.h"
#include "device/texel_runs.h"

// Interpolated attributes: texture u, v and the diffuse channels a, r, g, b (0..255).
constexpr int kAttrU = 0;
constexpr int kAttrV = 1;
constexpr int kAttrDiffuse = 2;
constexpr int kAttrCount = 6;

// A value that varies linearly over the screen, relative to the triangle's first vertex.
struct Plane {
  double a0, gx, gy;
  bool operator==(const Plane&) const = default;
};

struct Triangle {
  int64_t x[3], y[3];  // 1/256 pixel
  double x0, y0;       // the first vertex in pixels
  Plane z, q;
  Plane attr[kAttrCount];
};

// A fan of four vertices that lands as a screen-aligned rectangle whose u depends only on x and v
// only on y, with constant depth, w and diffuse colour: every pixel's inputs come from its column and
// its row alone.
struct AlignedRectangle {
  Triangle t;               // the planes, the same over both of the fan's triangles
  int64_t xs, xe, ys, ye;   // the pixels whose centres it covers, clipped to the target; may be empty
  double dxFirst, dyFirst;  // the centre of pixel (xs, ys) relative to the first vertex
  double q;                 // 1 / w, constant
};
static_assert(sizeof(AlignedRectangle) == sizeof(Triangle) + 7 * 8, "compared byte for byte: no padding");

struct RasterTexture {
  const uint32_t* texels;  // width x height, top row first; null draws with opaque white
  int32_t width;
  int32_t height;
  bool hasAlpha;      // false: every texel's alpha reads as 255
  TexelRuns* runs;    // the rows' runs of one kind of texel, or null when not kept
  TexelCells* cells;  // parts of it packed for narrow draws, or null when not kept
};

inline PixelArea Intersection(const PixelArea& a, const PixelArea& b) {
  return PixelArea{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                   a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

struct HeldRectangle {
  AlignedRectangle shape;
  PixelState pixels;
  RasterTexture texture;
  uint64_t content = 0;      // what the texture held when drawn (SoftwareTexture::Content), 0 for none
  PixelArea box;             // the pixels it covers
  bool coversDepth = false;  // at depth 0 over a depth clear still owed: it only marks where it wrote
  bool realDepth = false;    // it reads or writes the depth buffer's values
  uint64_t key = 0;          // a digest of what it draws, equal for equal draws
  // What the texture rows it reads held when drawn (SoftwareTexture::RowsContent): equal for two draws
  // of the same rows when none of them was written in between, whatever else of the texture was.
  uint64_t readContent = 0;
};

// Whether two held draws write the same pixels over the same pixels.
bool SamePixels(const HeldRectangle& a, const HeldRectangle& b);
