/*
 * Makes uniquely named folders under the system's temporary directory and removes them with their
 * contents at destruction. WorkingFolder also makes such a folder, with an empty Data inside, the
 * process's current directory for its lifetime.
 */
#include "tests/support/temp_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include "os/path_text.h"
#include "os/utf.h"

// A new folder under a name of its own: one that exists already is never taken.
TempFolder::TempFolder() {
  static std::mt19937_64 generator{std::random_device{}()};
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // sizeof counts the closing null, so 37 - 2 = 35 is the index of the last of the 36 characters.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "komorebiya-test-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick(generator)];
    const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
    std::error_code error;
    // Returns false for an existing folder as well as on an error; either way another name is
    // tried.
    if (std::filesystem::create_directory(candidate, error)) {
      folder_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::u16string TempFolder::Path(const std::string& name) const {
  return PathText(folder_ / PathOf(Utf8ToUtf16(name)));
}

WorkingFolder::WorkingFolder() : previous_(std::filesystem::current_path()) {
  std::filesystem::create_directory(folder_.Root() / "Data");
  std::filesystem::current_path(folder_.Root());
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  // Steps out before folder_ is destroyed, so the folder being removed is no longer the current
  // directory.
  std::filesystem::current_path(previous_, ignored);
}
