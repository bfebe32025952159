// Level 0 of a texture, locked for the image readers to write rows of blue, green, red, alpha bytes.
#pragma once

#include <cstdint>

#include "platform/gfx_device.h"

// True when the texture's level 0 is exactly width x height texels. Readers check this before they
// write, so that a file never writes outside the texture it is read into.
bool TextureHasSize(GfxTexture* texture, int32_t width, int32_t height);

// Locks the whole of level 0 (no flags) for the lifetime of the object. Holds nothing (Ok() false) when
// the lock fails or gives rows too short for width texels; unlocks at destruction.
class LockedPixels {
 public:
  LockedPixels(GfxTexture* texture, int32_t width, int32_t height);
  ~LockedPixels();
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;

  bool Ok() const { return texture_ != nullptr; }
  // Row y of the picture, counted from the top; 4 bytes a texel. Only valid when Ok().
  uint8_t* Row(int32_t y) const { return bits_ + static_cast<intptr_t>(y) * pitch_; }

 private:
  GfxTexture* texture_ = nullptr;  // set while locked
  uint8_t* bits_ = nullptr;
  int32_t pitch_ = 0;
};

// Fills level 0 with zero bytes (transparent black), the content of a texture no reader filled.
void ClearPixels(GfxTexture* texture);
