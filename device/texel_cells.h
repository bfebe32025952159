// Parts of a texture copied out with their rows side by side. A glyph's rows lie a sheet's width apart
// in its texture, each in a page of its own, and drawing them reads a line here and a line there,
// which the processor's prefetching does not follow; the same texels packed together are read as one
// stream. A copy is made when a draw first needs it and dropped when the rows it came from are written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TexelCells {
 public:
  // Columns [left, left + width) of rows [top, top + height) of texels (rows textureWidth apart),
  // packed width texels to a row: copied the first time they are asked for, and valid until the next
  // Changed or Cell.
  const uint32_t* Cell(const uint32_t* texels, int32_t textureWidth, int32_t left, int32_t top, int32_t width,
                       int32_t height);
  // Rows top to bottom - 1 were written.
  void Changed(int32_t top, int32_t bottom);

 private:
  struct Copy {
    int32_t top, bottom;
    std::vector<uint32_t> texels;
  };
  std::unordered_map<uint64_t, Copy> copies_;
  size_t bytes_ = 0;
};
