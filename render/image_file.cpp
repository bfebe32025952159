#include "render/image_file.h"

#include "platform/utf.h"

FileHandle OpenImageFile(std::u16string_view path) {
  return FileHandle(std::fopen(Utf16ToUtf8(path).c_str(), "rb"));
}

bool ReadBytes(std::FILE* file, void* buffer, size_t count) {
  return std::fread(buffer, 1, count, file) == count;
}
