// The fixed-function pipeline behind DrawPrimitive: vertex transform, clipping, the viewport, triangle
// set-up with a top-left fill rule, texture stage 0, alpha test, depth test, blending and the colour
// write mask, on a target in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "device/deferred_depth.h"
#include "device/held_rectangle.h"
#include "device/software_device.h"
#include "device/texel_runs.h"

// One vertex of the format XYZ | DIFFUSE | TEX1, as laid out in a vertex buffer.
struct FanVertex {
  float x, y, z;
  uint32_t diffuse;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(FanVertex) == 24);

struct RasterTarget {
  uint32_t* colour;  // width x height, 0xAARRGGBB, top row first
  uint16_t* depth;   // same size, or null without a depth buffer
  int32_t width;
  int32_t height;
  bool hasAlpha;                 // false: the alpha byte is not stored and reads as 255
  DeferredDepth* deferredDepth;  // the depth buffer's owed clear, or null
};

// Owes a clear of the whole depth buffer to value, for a target of width x height.
void DeferDepthClear(DeferredDepth& deferred, int32_t width, int32_t height, uint16_t value);
// Pays the owed clear: writes the depth buffer's true values into it.
void MakeDepthReal(DeferredDepth& deferred, const RasterTarget& target);

// The rectangles that the draws of the last scene landed as, in the order they were drawn. A frame
// mostly repeats the one before it: a draw whose vertices, transforms and target are those of the
// draw in its place last time, to the byte, lands as the same rectangle, without the vertex pipeline
// and the triangle set-up being worked through again.
class RectangleMemory {
 public:
  RectangleMemory();
  ~RectangleMemory();
  RectangleMemory(const RectangleMemory&) = delete;
  RectangleMemory& operator=(const RectangleMemory&) = delete;

  // A new scene: its draws are matched with the last one's from the first on.
  void Restart() { next_ = 0; }

  struct Entry;  // what one draw brought, in the rasterizer

 private:
  friend bool FindFanRectangle(const GfxDeviceState&, const FanVertex*, uint32_t, const RasterTarget&,
                               const RasterOptions&, RectangleMemory*, AlignedRectangle*);
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

// Draws a triangle fan of vertexCount vertices (vertexCount - 2 triangles). With fastRectangles, a fan
// of four vertices that lands as a screen-aligned rectangle with an axis-aligned texture mapping is
// filled by a shortcut whose pixels are the same as the general path's. Returns true when it was.
// With a memory, the scene's rectangles are remembered and looked up there.
bool DrawTriangleFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                     const RasterTexture& texture, const RasterTarget& target, const RasterOptions& options,
                     RectangleMemory* memory = nullptr);

// The rectangle a fan lands as (looked up in memory, and remembered there, when given): false when
// it is not a screen-aligned rectangle or fastRectangles is off.
bool FindFanRectangle(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                      const RasterTarget& target, const RasterOptions& options, RectangleMemory* memory,
                      AlignedRectangle* found);
// Draws a fan by the general path: transform, clip and rasterize each triangle.
void DrawGeneralFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                    const RasterTexture& texture, const RasterTarget& target);
// Completes held, whose shape is found, with the states and texture it is drawn with now; content names
// what the texture holds. Its key is left 0.
void HoldRectangle(HeldRectangle* held, const GfxDeviceState& state, const RasterTexture& texture,
                   uint64_t content, const RasterTarget& target);
// The key of a held draw: equal for draws with the same pixels.
uint64_t HeldDigest(const HeldRectangle& held);
// Fills the pixels of a held rectangle that lie inside clip, as they are in the whole rectangle. With
// coverLater, the depth bits of a draw that only marks where it wrote are left for later: the caller
// keeps the draw to set them before anything could read them.
void FillHeldRectangle(const HeldRectangle& held, const RasterTarget& target, const RasterOptions& options,
                       const PixelArea& clip, bool coverLater);
