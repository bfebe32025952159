// A frame spread over a box of another size, as a window backend shows it scaled: each pixel of the box
// blends the two by two frame pixels around its centre (smooth), or takes the one under it (sharp, for
// whole multiples). A box pixel depends on those frame pixels alone, so a frame that changed in a few
// rectangles is brought up to date by scaling again only the box pixels that read them.
#pragma once

#include <cstdint>
#include <vector>

#include "device/gfx_types.h"

// Where each column (or row) of the box reads the frame: the first of its two pixels and the weight
// of the second, out of 256. A weight of 0 reads one pixel.
struct ScaleTaps {
  std::vector<int32_t> first;
  std::vector<uint16_t> weight;
};

struct FrameScale {
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  ScaleTaps columns;
  ScaleTaps rows;
};

FrameScale MakeFrameScale(int32_t frameWidth, int32_t frameHeight, int32_t boxWidth, int32_t boxHeight,
                          bool smooth);

// The box pixels that read anything of the frame rectangle changed (in box coordinates; empty when
// none do).
GfxRect ScaledArea(const FrameScale& scale, const GfxRect& changed);

// Writes the box pixels of area (box coordinates) into box, a picture of the box's size with rows of
// boxPitch pixels, from frame (rows of framePitch pixels). Pixels are 0xAARRGGBB.
void ScaleArea(const FrameScale& scale, const uint32_t* frame, int32_t framePitch, const GfxRect& area,
               uint32_t* box, int32_t boxPitch);
