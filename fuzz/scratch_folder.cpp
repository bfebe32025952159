#include "fuzz/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Removes the folder when the process ends normally; after a crash it stays, with the files that
// crashed the harness in it.
struct ScratchRemover {
  std::filesystem::path folder;
  ~ScratchRemover() {
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

std::filesystem::path EnterScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "komorebiya-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
  const std::filesystem::path folder(pattern);
  static ScratchRemover remover;
  remover.folder = folder;
  std::filesystem::create_directory(folder / "Data");
  std::filesystem::current_path(folder);
  return folder;
}
