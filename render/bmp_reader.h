// Uncompressed 24-bit BMP files: the size they need and their pixels.
#pragma once

#include <optional>
#include <string_view>

#include "device/gfx_device.h"
#include "render/image_file.h"
#include "render/image_info.h"

// The texture for the BMP at path: the info header's width and height (a negative height, a picture
// stored top-down, counts by its size), one level, A8R8G8B8. Nothing when the file cannot be read,
// is not a BMP ("BM") or has a size outside 1..kMaxImageSide.
std::optional<ImageInfo> ReadBmpInfo(std::u16string_view path);

// Reads an uncompressed 24-bit BMP from the open file (which it closes) into level 0 of texture, the
// top row of the picture first, alpha 255. Returns false, leaving the texture untouched, when the file
// fails a check, is truncated, or its size differs from the texture's.
bool ReadBmpPixels(FileHandle file, GfxTexture* texture);
