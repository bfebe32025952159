#include "workshop/table_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "os/readable_file.h"
#include "ui/debug_print.h"
#include "ui/text_builder.h"

namespace {

constexpr char16_t kLineFeed = u'\n';

// The whole file as bytes. False when it cannot be opened or no buffer can be had; a short read
// reports "Failure" and keeps what arrived.
bool ReadWholeFile(std::u16string_view path, std::vector<unsigned char>& bytes) {
  // Only a regular file has a length to read; a folder, a pipe or a device is no table.
  FileHandle file = OpenReadableStream(path);
  if (!file) return false;
  struct stat status {};
  if (fstat(fileno(file.get()), &status) != 0) return false;
  try {
    bytes.resize(static_cast<size_t>(status.st_size));
  } catch (const std::exception&) {  // bad_alloc, or a length beyond what a vector can hold
    return false;
  }
  const size_t arrived = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (arrived < bytes.size()) {
    DebugPrint(u"Failure");
    bytes.resize(arrived);
  }
  return true;
}

// Little-endian code units up to the first U+0000; an odd last byte is no whole unit.
std::u16string DecodeUtf16Le(const std::vector<unsigned char>& bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

bool IsBlank(char16_t c) {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace

void ReadTableFile(std::u16string_view path, size_t rowCapacity,
                   const std::function<void(size_t row, std::u16string_view line)>& parseLine) {
  std::u16string text;
  {
    std::vector<unsigned char> bytes;
    if (!ReadWholeFile(path, bytes)) {
      DebugPrint(u"Failure");
      return;
    }
    text = DecodeUtf16Le(bytes);
  }

  std::u16string_view rest = text;
  const size_t headerEnd = rest.find(kLineFeed);
  if (headerEnd == std::u16string_view::npos) return;
  rest.remove_prefix(headerEnd + 1);

  // Text after the last LINE FEED is no data line.
  for (size_t row = 0; row < rowCapacity; ++row) {
    const size_t lineEnd = rest.find(kLineFeed);
    if (lineEnd == std::u16string_view::npos) return;
    parseLine(row, rest.substr(0, lineEnd));
    rest.remove_prefix(lineEnd + 1);
  }
}

std::u16string KeptTableText(std::u16string_view text, std::u16string_view what) {
  if (text.size() <= kLongestTableText) return std::u16string(text);
  size_t kept = kLongestTableText;
  if (text[kept - 1] >= 0xD800 && text[kept - 1] <= 0xDBFF) --kept;  // a high surrogate without its pair
  TextBuilder line;
  line << what << u" cut from " << static_cast<uint32_t>(text.size()) << u" to "
       << static_cast<uint32_t>(kept) << u" characters\n";
  DebugPrint(line.Str());
  return std::u16string(text.substr(0, kept));
}

int32_t ParseTableNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Accumulate the magnitude in 64 bits and stop growing once it is past the 32-bit range.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  return magnitude >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(magnitude);
}

std::u16string_view TakeTableColumn(std::u16string_view& rest) {
  const size_t tab = rest.find(u'\t');
  if (tab == std::u16string_view::npos) return rest;
  const std::u16string_view column = rest.substr(0, tab);
  rest.remove_prefix(tab + 1);
  return column;
}
