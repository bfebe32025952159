// Writing a 32-bit picture as an uncompressed BMP file (the glyph sheet's "text.bmp").
#pragma once

#include <cstdint>
#include <string_view>

// Writes a width by height BMP of 32 bits per pixel (BI_RGB) to path: the file header with size 0 and
// pixel offset 54, the info header, then rows bottom row first, each 4 × width bytes (blue, green, red,
// alpha). rows holds them in that order, one after another; null writes black rows with alpha 0.
// The file is replaced whole or not at all (a PendingFile), and only when its folder's file system
// keeps roomLeft bytes free after it. False when it was not written; the file there, if any, stays.
bool WriteBmp32(std::u16string_view path, int32_t width, int32_t height, const uint8_t* rows,
                uint64_t roomLeft = 0);
