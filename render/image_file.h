// Opening image files by the game's UTF-16 paths and reading their little-endian header fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "os/readable_file.h"

// Opens path for reading raw bytes; null when it is not there, not a regular file or cannot be opened.
FileHandle OpenImageFile(std::u16string_view path);
// True when all count bytes were read.
bool ReadBytes(std::FILE* file, void* buffer, size_t count);

inline uint16_t LittleEndian16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t LittleEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
