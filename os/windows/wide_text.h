// The game's UTF-16 texts as the wide strings of the Windows calls, and the calls' errors in words.
#pragma once

#include <string>
#include <string_view>

// Windows' wide characters are the same UTF-16 code units as the game's.
inline std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}
inline std::u16string FromWide(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

// A short English reason for a Windows error number, worded as on the POSIX build where they match.
std::string ErrorReason(unsigned long error);
