// Turning a glyph drawn by the text rasterizer (grey ink on black) into the sheet's form: white pixels
// whose alpha is the ink's coverage.
#pragma once

#include <cstdint>

// For each pixel (bytes blue, green, red, alpha) of a width x height block with s = blue + green + red
// not 0: alpha = s / 3, blue = green = red = 255; pixels with s = 0 stay as they are. firstRow points
// at the block's first row, rowStep is the distance in bytes from one row to the next (negative for
// bottom-up memory). Returns the largest column that had ink, or -1 when none had.
int32_t WhitenInkedPixels(uint8_t* firstRow, int64_t rowStep, int32_t width, int32_t height);
