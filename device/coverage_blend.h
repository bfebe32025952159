// Blending a row of anti-aliased glyph coverage into 32-bit pixels, the inner loop of text output.
#pragma once

#include <cstdint>

// Blends count pixels (bytes blue, green, red, alpha) towards colour (0x00BBGGRR) by the matching
// coverage bytes (0 to 255): each of blue, green and red becomes
// (background × (255 − coverage) + colour × coverage + 127) / 255. A pixel with coverage gets alpha 0;
// one without keeps every byte.
void BlendCoverageRow(uint8_t* pixels, const uint8_t* coverage, int32_t count, uint32_t colour);

// The same blend over a background of one colour (0x00BBGGRR) with alpha 0, as if the pixels had
// just been filled with it: each pixel is written, none read. Coverage 0 gives the background.
void BlendCoverageRowOver(uint8_t* pixels, const uint8_t* coverage, int32_t count, uint32_t colour,
                          uint32_t background);
