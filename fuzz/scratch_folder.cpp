#include "fuzz/scratch_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

std::filesystem::path EnterScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "komorebiya-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
  const std::filesystem::path folder(pattern);
  std::filesystem::create_directory(folder / "Data");
  std::filesystem::current_path(folder);
  return folder;
}
