// The fixed-function pipeline behind DrawPrimitive: vertex transform, clipping, the viewport, triangle
// set-up with a top-left fill rule, texture stage 0, alpha test, depth test, blending and the colour
// write mask, on a target in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "device/deferred_depth.h"
#include "device/held_rectangle.h"
#include "device/pipeline_state.h"

// One vertex of the format XYZ | DIFFUSE | TEX1, as laid out in a vertex buffer.
struct FanVertex {
  float x, y, z;
  uint32_t diffuse;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(FanVertex) == 24);

class RectangleMemory;

struct RasterTarget {
  uint32_t* colour;  // width x height, 0xAARRGGBB, top row first
  uint16_t* depth;   // same size, or null without a depth buffer
  int32_t width;
  int32_t height;
  bool hasAlpha;                 // false: the alpha byte is not stored and reads as 255
  DeferredDepth* deferredDepth;  // the depth buffer's owed clear, or null
};

// Draws a triangle fan of vertexCount vertices (vertexCount - 2 triangles). With fastRectangles, a fan
// of four vertices that lands as a screen-aligned rectangle with an axis-aligned texture mapping is
// filled by a shortcut whose pixels are the same as the general path's. Returns true when it was.
// With a memory, the scene's rectangles are remembered and looked up there.
bool DrawTriangleFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                     const RasterTexture& texture, const RasterTarget& target, const RasterOptions& options,
                     RectangleMemory* memory = nullptr);

// Draws a fan by the general path: transform, clip and rasterize each triangle.
void DrawGeneralFan(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                    const RasterTexture& texture, const RasterTarget& target);
