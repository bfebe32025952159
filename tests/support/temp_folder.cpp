#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "os/utf.h"

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "komorebiya-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::u16string TempFolder::Path(const std::string& name) const {
  return Utf8ToUtf16((folder_ / name).string());
}

WorkingFolder::WorkingFolder() : previous_(std::filesystem::current_path()) {
  std::filesystem::create_directory(folder_.Root() / "Data");
  std::filesystem::current_path(folder_.Root());
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}
