// Uncompressed true-colour TGA files of 24 or 32 bits: the size they need and their pixels.
#pragma once

#include <optional>
#include <string_view>

#include "device/gfx_device.h"
#include "render/image_info.h"

// The texture for the TGA at path: the header's size, one level, X8R8G8B8 for 24 bits and A8R8G8B8
// for 32. Nothing when the header cannot be read, the depth is another or the size is outside
// 1..kMaxImageSide.
std::optional<ImageInfo> ReadTgaInfo(std::u16string_view path);

// Reads the TGA at path into level 0 of texture. Every file is taken as stored bottom-up; alpha is the
// file's fourth byte for 32 bits and 255 for 24. Returns false, leaving the texture untouched, when
// the file is not an uncompressed true-colour TGA without ID or colour map, is truncated, or its size
// differs from the texture's.
bool ReadTgaPixels(std::u16string_view path, GfxTexture* texture);
