#include "os/path_text.h"

#include "os/utf.h"

std::u16string PathText(const std::filesystem::path& path) {
  return Utf8ToUtf16(path.native());
}

std::filesystem::path PathOf(std::u16string_view text) {
  return Utf16ToUtf8(text);
}
