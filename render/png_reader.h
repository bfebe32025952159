// PNG files through libpng: the size they need and their pixels.
#pragma once

#include <string_view>

#include "device/gfx_device.h"
#include "render/image_info.h"

// Sets info's width and height from the PNG header at path and leaves the rest of info as it is.
// A missing file writes "LoadPng : No File\n" and "\n" to the debugger output; a file that is not a
// PNG, or whose header libpng refuses (a size beyond kMaxImageSide included), changes nothing.
void ReadPngInfo(std::u16string_view path, ImageInfo& info);

// Decodes the PNG at path into level 0 of texture as blue, green, red, alpha (alpha 255 where the image
// has none), whatever its colour type and depth. Writes the debugger lines "OK\n" (structures made),
// "OK2\n" (transformations set), "OK3\n", "OK4\n" (around the pixel read) and "OK4\n" (cleaned up); a
// missing file writes "LoadPng : No File\n" and "\n"; a failed lock shows the message box "FAIL".
// Returns false on a missing file, a file that is not a PNG, a size that differs from the texture's,
// or any error libpng reports; rows decoded before an error stay in the texture. An image without
// interlacing is read through a lock that keeps nothing of the texture, and the rows an error leaves
// unread are cleared to zero bytes.
bool ReadPngPixels(std::u16string_view path, GfxTexture* texture);
