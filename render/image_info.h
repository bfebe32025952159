// What an image file says about the texture it needs, and how its type is told from its path.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "device/gfx_types.h"

// The largest width or height a BMP, TGA or PNG may have. The game's largest texture is 1024 x 1024;
// 4096 leaves room for bigger pictures while a lying header can never ask for more than 64 MiB a
// texture. Files beyond it are refused before anything is allocated.
constexpr int32_t kMaxImageSide = 4096;

enum class ImageFileType { Bmp, Png, Tga, Unknown };

// The first of ".bmp", ".png", ".tga" (in that order, case-sensitive) found anywhere in the path
// decides: "a.bmp.png" is a BMP.
ImageFileType ImageFileTypeOf(std::u16string_view path);

struct ImageInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;  // the file's depth, informational
  int32_t levels = 0;        // mip levels to create, always 1
  GfxFormat format = kFormatUnknown;
};

// The texture to create for the file at path, or nothing when no texture should be made.
// PNG: 256 x 256 A8R8G8B8 unless the file's header says otherwise, even when the file is missing or is
// not a PNG (a missing file writes "LoadPng : No File\n" and "\n" to the debugger output).
// TGA: the header's size; 24 bits give X8R8G8B8 and 32 bits A8R8G8B8; nothing for another depth.
// BMP: the info header's size, A8R8G8B8 (the reader writes alpha 255).
// Nothing as well for an unreadable BMP or TGA, a size outside 1..kMaxImageSide, or an unknown type.
std::optional<ImageInfo> ReadImageInfo(std::u16string_view path);
