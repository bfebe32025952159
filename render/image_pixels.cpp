/*
 * Checks a texture's size and gives access to its level 0 as writable rows. A LockedPixels object
 * keeps its lock until destruction, and texture_ doubles as the sign that there is one to release.
 */
#include "render/image_pixels.h"

#include <cstring>

bool TextureHasSize(GfxTexture* texture, int32_t width, int32_t height) {
  GfxSurfaceDesc desc{};
  if (texture == nullptr || width <= 0 || height <= 0 || texture->GetLevelDesc(0, &desc) != kGfxOk)
    return false;
  return desc.width == static_cast<uint32_t>(width) && desc.height == static_cast<uint32_t>(height);
}

LockedPixels::LockedPixels(GfxTexture* texture, int32_t width, int32_t height, uint32_t flags) {
  if (texture == nullptr || width <= 0 || height <= 0) return;
  GfxLockedRect locked{};
  if (texture->LockRect(0, &locked, nullptr, flags) != kGfxOk) return;
  // At 4 bytes a texel, width 3 needs a pitch of at least 12. The lock is undone here because
  // texture_ is still null, so the destructor would skip it.
  if (locked.bits == nullptr || locked.pitch < 0 || static_cast<int64_t>(locked.pitch) < int64_t{width} * 4) {
    texture->UnlockRect(0);
    return;
  }
  texture_ = texture;
  bits_ = static_cast<uint8_t*>(locked.bits);
  pitch_ = locked.pitch;
  width_ = width;
  height_ = height;
}

LockedPixels::~LockedPixels() {
  if (texture_ != nullptr) texture_->UnlockRect(0);
}

void LockedPixels::ClearRowsFrom(int32_t y) const {
  // Cleared row by row, since the pitch may be larger than the texels' own bytes.
  for (; y < height_; ++y) std::memset(Row(y), 0, static_cast<size_t>(width_) * 4);
}
