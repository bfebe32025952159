/*
 * Carries path names, which are bytes here, into UTF-16 and back.
 */
#include "os/path_text.h"

#include "os/utf.h"

std::u16string PathText(const std::filesystem::path& path) {
  return BytesToUtf16(path.native());
}

std::filesystem::path PathOf(std::u16string_view text) {
  return Utf16ToBytes(text);
}
