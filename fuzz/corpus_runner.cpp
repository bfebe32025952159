// Runs a fuzz harness over files instead of generated inputs: every file named on the command line, and
// every file in every folder named there. This is how the ordinary test build keeps the seed corpora
// and every crash file found so far passing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "tests/support/file_contents.h"

namespace {

bool RunFile(const std::filesystem::path& path) {
  if (!std::ifstream(path, std::ios::binary)) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes = FileContents(path);
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Every path is made absolute first: harnesses may change the working directory.
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg = std::filesystem::absolute(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file() && !entry.path().filename().string().starts_with("."))
          inputs.push_back(entry.path());
      }
    } else if (std::filesystem::exists(arg)) {
      inputs.push_back(arg);
    }
  }
  bool ok = true;
  for (const auto& path : inputs) ok = RunFile(path) && ok;
  std::printf("%zu inputs run\n", inputs.size());
  return ok && !inputs.empty() ? 0 : 1;
}
