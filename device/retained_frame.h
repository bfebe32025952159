// What a colour buffer shows, kept so that a frame drawn over it can be drawn only where it differs. A
// frame that is a clear followed by rectangles is a function of those alone: where two frames' draws
// pair off one to one, in order, with the same pixels, the two frames have the same pixels, and only
// the pixels of a draw without a partner in the other frame can differ.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/held_rectangle.h"

using HeldDraws = std::vector<HeldRectangle>;

// A colour buffer's pixels as the clear and the draws that made them, when they are known.
struct FrameContent {
  bool known = false;
  uint32_t clearColour = 0;
  std::shared_ptr<HeldDraws> draws;  // in the order they were drawn
};

// Where a frame of after's draws over a clear to clearColour can differ from before, inside whole:
// disjoint boxes, top to bottom. All of whole when before is not known or was cleared to another colour.
std::vector<PixelArea> DifferingArea(const FrameContent& before, uint32_t clearColour, const HeldDraws& after,
                                     const PixelArea& whole);

// The same pixels as the union of boxes, as disjoint boxes in bands from top to bottom, each band's
// boxes from left to right; empty boxes are left out.
std::vector<PixelArea> DisjointUnion(const std::vector<PixelArea>& boxes);

// The device's side of it: what its two colour buffers show, and the scene being held.
struct RetainedFrames {
  bool holding = false;  // a clear of all the colour buffer is held, with the rectangles after it
  uint32_t clearColour = 0;
  HeldDraws draws;
  FrameContent shown;  // of the buffer drawn in
  FrameContent spare;  // of the other one
  // Held draws filled without the depth bits they mark: owed until the next depth clear makes them moot.
  std::vector<std::shared_ptr<HeldDraws>> owedCover;
  std::vector<uint32_t> scratch;  // colour for draws filled again only for their depth bits
  HeldRectangle loose;            // a draw filled at once
};
