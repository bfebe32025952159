// Conversions between the game's UTF-16 texts and the UTF-8 the system takes for paths and output.
#pragma once

#include <string>
#include <string_view>

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Bytes that may not all be UTF-8 (a POSIX file name) as UTF-16 and back, losing nothing: each byte of a
// malformed sequence becomes the lone low surrogate U+DC00 plus the byte, which no UTF-8 text decodes
// to, and Utf16ToBytes turns it back into that byte. Other unpaired surrogates become U+FFFD.
std::u16string BytesToUtf16(std::string_view bytes);
std::string Utf16ToBytes(std::u16string_view text);
