// Runs a fuzz harness over files instead of generated inputs: every file named on the command line, and
// every file in every folder named there. This is how the ordinary test build keeps the seed corpora
// and every crash file found so far passing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

bool RunFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int inputs = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
        ok = RunFile(entry.path()) && ok;
        ++inputs;
      }
    } else if (std::filesystem::exists(arg)) {
      ok = RunFile(arg) && ok;
      ++inputs;
    }
  }
  std::printf("%d inputs run\n", inputs);
  return ok && inputs > 0 ? 0 : 1;
}
