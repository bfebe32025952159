/*
 * Converts between filesystem paths and UTF-16 text, leaving separators as they are.
 */
#include "os/path_text.h"

#include "os/windows/wide_text.h"

std::u16string PathText(const std::filesystem::path& path) {
  return FromWide(path.native());
}

std::filesystem::path PathOf(std::u16string_view text) {
  return Wide(text);
}
