// Image slots: a device texture cut into a grid of equal cells, and the loader that makes the textures.
#pragma once

#include <cstdint>
#include <string_view>

#include "device/gfx_device.h"

struct SpriteBatch;

// One image slot. A new slot is empty: no texture, all numbers 0. Cells are numbered row by row from
// the top-left one. Destroying a slot releases its texture.
struct Texture {
  GfxTexture* deviceTexture = nullptr;  // one reference held, or null
  float cellWidth = 0;
  float cellHeight = 0;
  int32_t cellsPerRow = 0;  // trunc(texture width / cellWidth)
  int32_t cellCount = 0;    // cellsPerRow * trunc(texture height / cellHeight)

  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Releases the image held, then takes its own reference on texture (null leaves the slot empty) and
  // computes the cell grid from its level-0 size. The caller keeps its own reference. A cell size that
  // is not a positive number gives no cells along that side, so the slot draws nothing.
  void Assign(GfxTexture* texture, float width, float height);
  // Releases the image held and empties the slot.
  void Clear();
  // Queues cell `cell` with its top-left corner at screen pixel (x, y), untinted. Does nothing when the
  // slot has no texture, cellsPerRow is 0 or the batch has no device.
  void DrawCell(uint32_t cell, SpriteBatch& batch, float x, float y) const;
};

// Reads a BMP (24-bit), TGA (24- or 32-bit, uncompressed) or PNG file into a new default-pool texture,
// through a system-memory staging texture. The type is chosen by the first of ".bmp", ".png", ".tga"
// found in the path. Returns a texture holding one reference, or null when none could be made (the
// message box "Failed") or the file gives no size: no known type, a BMP or TGA that cannot be read or
// is beyond 4096 texels a side, a TGA of another depth. A PNG that is missing or broken still gives a
// 256 x 256 texture. Texels a reader could not fill are zero bytes.
GfxTexture* LoadTexture(GfxDevice* device, std::u16string_view path);
