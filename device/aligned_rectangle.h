// The rectangle shortcut: a fan that lands as a screen-aligned rectangle with an axis-aligned texture
// mapping is filled row by row, with the texel of each column and row worked out once, and the
// same pixels as the general path.
#pragma once

#include <cstdint>
#include <utility>

#include "device/drawing_context.h"
#include "device/held_rectangle.h"
#include "device/pipeline_state.h"
#include "device/pixel_stage.h"
#include "device/rasterizer.h"
#include "device/triangle_setup.h"

// Whether a draw at depth, with the states p, only marks in the bits of a depth clear still owed where it
// wrote: a sprite at depth 0 passes "less or equal" everywhere, so its pixels need no depth values.
bool MarksDepthOnly(const PixelState& p, const RasterTexture& texture, uint16_t depth,
                    const DeferredDepth* deferred);
// The rectangle four screen vertices make, when they make one whose values vary as the shortcut needs.
bool FindAlignedRectangle(const ScreenVertex* v, const RasterTarget& target, AlignedRectangle* r);
// Fills the pixels of an aligned rectangle that lie inside clip, row by row. Which texel each pixel
// reads is worked out over the whole rectangle, so that a part of it has the pixels it has in the whole.
// With coverLater, a draw that only marks where it wrote in the depth bits leaves them to be set later.
void FillAlignedRectangle(const AlignedRectangle& r, const PixelState& p, const Sampler& sampler,
                          const RasterTarget& target, const RasterOptions& options, const PixelArea& clip,
                          bool coverLater);

// Completes held, whose shape is found, with the states and texture it is drawn with now; content names
// what the texture holds, and names what it reads until the caller narrows readContent to the rows it
// reads. Its key is left 0.
void HoldRectangle(HeldRectangle* held, const GfxDeviceState& state, const RasterTexture& texture,
                   uint64_t content, const RasterTarget& target);
// The rows [first, second) of texture that the rectangle's pixels read; empty when it reads none.
std::pair<int32_t, int32_t> TexelRowsRead(const AlignedRectangle& r, const RasterTexture& texture);
// Fills the pixels of a held rectangle that lie inside clip, as they are in the whole rectangle. With
// coverLater, the depth bits of a draw that only marks where it wrote are left for later: the caller
// keeps the draw to set them before anything could read them.
void FillHeldRectangle(const HeldRectangle& held, const RasterTarget& target, const RasterOptions& options,
                       const PixelArea& clip, bool coverLater);
