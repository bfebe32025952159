// Level 0 of a texture, locked for the image readers to write rows of blue, green, red, alpha bytes.
#pragma once

#include <cstdint>

#include "device/gfx_device.h"

// True when the texture's level 0 is exactly width x height texels. Readers check this before they
// write, so that a file never writes outside the texture it is read into.
bool TextureHasSize(GfxTexture* texture, int32_t width, int32_t height);

// Locks the whole of level 0 for the lifetime of the object, with the lock flags given (kLockDiscard
// promises that every row will be written, or cleared with ClearRowsFrom). Holds nothing (Ok() false)
// when the lock fails or gives rows too short for width texels; unlocks at destruction.
class LockedPixels {
 public:
  LockedPixels(GfxTexture* texture, int32_t width, int32_t height, uint32_t flags = 0);
  ~LockedPixels();
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;

  bool Ok() const { return texture_ != nullptr; }
  // Row y of the picture, counted from the top; 4 bytes a texel. Only valid when Ok().
  uint8_t* Row(int32_t y) const { return bits_ + static_cast<intptr_t>(y) * pitch_; }
  // Zero bytes (transparent black) from row y to the last one: the rows a failed read never reached.
  void ClearRowsFrom(int32_t y) const;

 private:
  GfxTexture* texture_ = nullptr;  // set while locked
  uint8_t* bits_ = nullptr;
  int32_t pitch_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
