// What the pipeline draws with: the states set through the device, and the switches of the
// rasterizer's shortcuts. The device keeps them; the rasterizer and the pixel stage read them.
#pragma once

#include <array>
#include <cstdint>

#include "device/gfx_types.h"
#include "device/sprite_rows.h"

struct RasterOptions {
  bool fastRectangles = true;             // screen-aligned rectangles take the shortcut
  RowWidth widestRow = RowWidth::kEight;  // its rows take at most this many pixels at once
  bool deferDepth = true;                 // a whole-buffer depth clear waits until a draw needs it
  bool retainFrames = true;               // a frame over the one its buffer shows is drawn where they differ
};

// Every state the pipeline reads, in one record, so that Reset can put all of it back at once.
struct GfxDeviceState {
  std::array<GfxMatrix, kTransformCount> transforms{};
  std::array<uint32_t, kRenderStateCount> renderStates{};
  std::array<uint32_t, kStageStateCount> stageStates{};
};

// The states a freshly created or reset device starts with.
GfxDeviceState DefaultDeviceState(bool hasDepthBuffer);

// Whether a value is one the device draws with for that state.
bool RenderStateValueValid(GfxRenderState state, uint32_t value);
bool StageStateValueValid(GfxStageState state, uint32_t value);
