// Paths as the game's UTF-16 texts and back, in the system's own encoding of file names: UTF-8 bytes
// on POSIX systems, UTF-16 on Windows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// On POSIX a name is bytes, most often but not always UTF-8: bytes that are no UTF-8 become lone
// surrogates that PathOf turns back into the same bytes (BytesToUtf16), so that a path goes from the
// environment to the file calls unchanged. Only what is shown to the player (Utf16ToUtf8) loses them.
std::u16string PathText(const std::filesystem::path& path);
std::filesystem::path PathOf(std::u16string_view text);
