// A drawing context in the role of the system's 2D one: where text and bitmaps are drawn.
// A memory context draws into the bitmap selected into it; a surface context (from
// GfxSurface::GetDC) draws straight into a texture's pixels.
#pragma once

#include <cstdint>

// Pixels of 4 bytes each (blue, green, red, alpha in memory).
struct PixelTarget {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;      // bytes from one memory row to the next
  bool bottomUp = false;  // true: memory row 0 is the picture's bottom row
};

// A rectangle of picture pixels (x, then rows counted from the picture's top), right and bottom
// excluded; empty when left >= right or top >= bottom.
struct PixelArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  bool operator==(const PixelArea&) const = default;
  // Grows to cover other as well.
  void Include(const PixelArea& other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    if (other.left < left) left = other.left;
    if (other.top < top) top = other.top;
    if (other.right > right) right = other.right;
    if (other.bottom > bottom) bottom = other.bottom;
  }
};

struct FontObject;
struct BitmapObject;

struct DrawingContext {
  PixelTarget target;  // a surface's pixels, or those of the selected bitmap
  bool isSurface = false;
  FontObject* font = nullptr;
  BitmapObject* bitmap = nullptr;
  uint32_t textColour = 0x000000;  // 0x00BBGGRR
  uint32_t backColour = 0xFFFFFF;  // 0x00BBGGRR
  int32_t mapMode = 1;             // 1: one logical unit is one pixel
  bool opaqueBackground = true;
  // Every pixel that drawing calls changed since the context's user last emptied this lies inside it,
  // so that a copy of the picture can be brought up to date by copying only this part.
  PixelArea drawn;
  // The same since the context was made, for its owner: a texture's surface brings what it worked out
  // from its texels up to date by it when the context ends. Its user leaves it alone.
  PixelArea changed;
};

// What every drawing call does with the pixels it changed.
inline void MarkDrawn(DrawingContext* context, const PixelArea& area) {
  context->drawn.Include(area);
  context->changed.Include(area);
}
