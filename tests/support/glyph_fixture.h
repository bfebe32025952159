// A glyph as a font keeps it, made up rather than rendered, for tests and harnesses of the glyph cache.
#pragma once

#include <cstdint>

#include "text/freetype/font_face.h"

// A rendered glyph of rows x width greys (each byte i of its pixels i * 37), its rows pitch bytes
// apart: padded past the width when pitch is wider, bottom-up when it is negative.
FontGlyph GreyGlyph(int32_t pitch, uint32_t width, uint32_t rows);
