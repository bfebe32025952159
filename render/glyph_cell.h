// Turning a glyph drawn by the text rasterizer (grey ink on black) into the sheet's form: white pixels
// whose alpha is the ink's coverage.
#pragma once

#include <cstdint>

// For each of count pixels (bytes blue, green, red, alpha) with s = blue + green + red not 0: alpha =
// s / 3, blue = green = red = 255; pixels with s = 0 stay as they are. Returns the index of the last
// pixel that had ink, or -1 when none had.
int32_t WhitenInkedPixels(uint8_t* pixels, int32_t count);
