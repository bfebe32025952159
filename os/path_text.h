// Paths as the game's UTF-16 texts and back, in the system's own encoding of file names: UTF-8 bytes
// on POSIX systems, UTF-16 on Windows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Bytes that are no UTF-8 (on POSIX) become U+FFFD.
std::u16string PathText(const std::filesystem::path& path);
// Unpaired surrogates become U+FFFD on POSIX, where a name must be UTF-8.
std::filesystem::path PathOf(std::u16string_view text);
