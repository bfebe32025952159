/*
 * Puts the shipped, written or cache folder in front of a relative path; without a cache folder,
 * the written one serves.
 */
#include "os/game_folders.h"

#include "os/path_text.h"

namespace {

std::u16string Under(const std::filesystem::path& root, std::u16string_view relative) {
  // Left relative, the path is resolved against the working directory.
  if (root.empty()) return std::u16string(relative);
  return PathText(root / PathOf(relative));
}

}  // namespace

std::u16string GameFolders::Shipped(std::u16string_view relative) const {
  return Under(shipped, relative);
}

std::u16string GameFolders::Written(std::u16string_view relative) const {
  return Under(written, relative);
}

std::u16string GameFolders::Cached(std::u16string_view relative) const {
  return Under(cache.empty() ? written : cache, relative);
}
