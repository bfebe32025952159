/*
 * Opens image files through the platform layer and reports short reads as failures.
 */
#include "render/image_file.h"

FileHandle OpenImageFile(std::u16string_view path) {
  return OpenReadableStream(path);
}

bool ReadBytes(std::FILE* file, void* buffer, size_t count) {
  return std::fread(buffer, 1, count, file) == count;
}
