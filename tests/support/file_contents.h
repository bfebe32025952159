// The bytes of a file, read whole, as the tests compare them with what they expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

// The file at path, all of it or its first limit bytes (a limit keeps a path that wrongly became a
// device file from stalling a test); empty when it cannot be opened. Bytes is the container the
// caller compares with: std::vector<uint8_t> by default, or std::string for text.
template <typename Bytes = std::vector<uint8_t>>
Bytes FileContents(const std::filesystem::path& path, size_t limit = std::numeric_limits<size_t>::max()) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes;
  if (!in) return bytes;
  if (limit == std::numeric_limits<size_t>::max()) {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
  }
  std::string read(limit, '\0');
  in.read(read.data(), static_cast<std::streamsize>(read.size()));
  read.resize(static_cast<size_t>(in.gcount()));
  bytes.assign(read.begin(), read.end());
  return bytes;
}
