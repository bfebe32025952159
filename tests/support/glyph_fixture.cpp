/*
 * Builds one glyph by hand, with fixed metrics, a computed byte pattern and a bitmap whose buffer
 * points into the glyph's own pixels.
 */
#include "tests/support/glyph_fixture.h"

#include <cstdlib>

FontGlyph GreyGlyph(int32_t pitch, uint32_t width, uint32_t rows) {
  FontGlyph glyph;
  glyph.loaded = glyph.rendered = true;
  glyph.advance = 9;
  glyph.left = -1;
  glyph.top = 7;
  // The sign of the pitch is dropped for the size: 3 rows at pitch -8 take 24 bytes.
  glyph.pixels.resize(rows * static_cast<uint32_t>(std::abs(pitch)));
  for (size_t i = 0; i < glyph.pixels.size(); ++i) glyph.pixels[i] = static_cast<uint8_t>(i * 37);
  glyph.bitmap.rows = rows;
  glyph.bitmap.width = width;
  glyph.bitmap.pitch = pitch;
  glyph.bitmap.num_grays = 256;
  glyph.bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  // Set after the resize, which may move the storage.
  glyph.bitmap.buffer = glyph.pixels.data();
  return glyph;
}
