// FillSolidRect and BitBlt of the text-raster interface: pixel work on the contexts' own memory.
#include "text/context_pixels.h"

#include <cstring>
#include <vector>

#include "text/text_raster.h"

// The rectangle is half-open, so right and bottom are not painted. Parts outside the picture are
// clipped away, and a rectangle wholly outside still returns true; false means only that the
// context has no pixels.
bool FillSolidRect(DrawingContext* context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint32_t colour) {
  if (!HasPixels(context)) return false;
  const PixelTarget& target = context->target;
  // The lowest byte of colour lands third in memory: 0x112233 is stored as 11 22 33 00.
  const uint8_t pixel[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour), 0};
  const Span rows = Clip(top, bottom, target.height);
  const Span columns = Clip(left, right, target.width);
  if (rows.begin < rows.end && columns.begin < columns.end) {
    // One row pixel by pixel, the others copied from it.
    uint8_t* first = PixelAt(target, columns.begin, rows.begin);
    for (int32_t x = columns.begin; x < columns.end; ++x)
      std::memcpy(first + int64_t{x - columns.begin} * kBytesPerPixel, pixel, sizeof pixel);
    const size_t rowBytes = static_cast<size_t>(columns.end - columns.begin) * kBytesPerPixel;
    for (int32_t row = rows.begin + 1; row < rows.end; ++row)
      std::memcpy(PixelAt(target, columns.begin, row), first, rowBytes);
  }
  MarkDrawn(context, {columns.begin, rows.begin, columns.end, rows.end});
  return true;
}

bool BitBlt(DrawingContext* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
            DrawingContext* source, int32_t sx, int32_t sy, uint32_t rop) {
  // An empty size is refused here, whereas a rectangle clipped to nothing further down counts as
  // success.
  if (rop != kSrcCopy || !HasPixels(destination) || !HasPixels(source) || width <= 0 || height <= 0)
    return false;
  const PixelTarget& to = destination->target;
  const PixelTarget& from = source->target;
  // Shift the rectangle so that it lies inside both pictures.
  const int32_t skipX = std::max({0, -dx, -sx});
  // Both corners move by the same skip, which keeps source and destination pixels paired. With dx
  // -3, sx 2 and width 10, skipX is 3: the copy goes from source column 5 to destination column 0,
  // at most 7 columns wide, fewer if either picture ends sooner.
  const int32_t skipY = std::max({0, -dy, -sy});
  const int32_t columns = std::min({width - skipX, to.width - (dx + skipX), from.width - (sx + skipX)});
  const int32_t rows = std::min({height - skipY, to.height - (dy + skipY), from.height - (sy + skipY)});
  if (columns <= 0 || rows <= 0) return true;
  const size_t rowBytes = static_cast<size_t>(columns) * kBytesPerPixel;
  // Within one picture, copy through a buffer so that overlapping rectangles read the old pixels.
  std::vector<uint8_t> staged;
  // Equal bits pointers mean both contexts draw into one picture. All rows are staged before the
  // first write, since a downward shift would otherwise overwrite source rows not yet read.
  if (to.bits == from.bits) {
    staged.resize(rowBytes * rows);
    for (int32_t r = 0; r < rows; ++r) {
      std::memcpy(staged.data() + r * rowBytes, PixelAt(from, sx + skipX, sy + skipY + r), rowBytes);
    }
  }
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row =
        staged.empty() ? PixelAt(from, sx + skipX, sy + skipY + r) : staged.data() + r * rowBytes;
    std::memmove(PixelAt(to, dx + skipX, dy + skipY + r), row, rowBytes);
  }
  // Only the clipped destination rectangle is marked, in picture coordinates with exclusive right
  // and bottom edges.
  MarkDrawn(destination, {dx + skipX, dy + skipY, dx + skipX + columns, dy + skipY + rows});
  return true;
}
