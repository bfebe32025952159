// The memory of the last scene's rectangles, which spares a repeated draw the vertex stage and the
// triangle set-up, and the digest by which held draws are told apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "device/held_rectangle.h"
#include "device/pipeline_state.h"
#include "device/rasterizer.h"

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

  struct Entry;  // what one draw brought

 private:
  friend bool FindFanRectangle(const GfxDeviceState&, const FanVertex*, uint32_t, const RasterTarget&,
                               const RasterOptions&, RectangleMemory*, AlignedRectangle*);
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

// The rectangle a fan lands as (looked up in memory, and remembered there, when given): false when
// it is not a screen-aligned rectangle or fastRectangles is off.
bool FindFanRectangle(const GfxDeviceState& state, const FanVertex* vertices, uint32_t vertexCount,
                      const RasterTarget& target, const RasterOptions& options, RectangleMemory* memory,
                      AlignedRectangle* found);
// The key of a held draw: equal for draws with the same pixels.
uint64_t HeldDigest(const HeldRectangle& held);
