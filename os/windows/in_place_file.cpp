#include "os/in_place_file.h"

#include <windows.h>

#include <algorithm>

#include "os/windows/wide_text.h"

namespace {

HANDLE HandleOf(intptr_t file) {
  return reinterpret_cast<HANDLE>(file);
}

}  // namespace

InPlaceFile::~InPlaceFile() {
  if (file_ != -1) CloseHandle(HandleOf(file_));
}

// A reparse point at the name (a link, a junction) is opened itself rather than followed, and then
// refused by its attributes, as is anything that is not a plain file on a disk.
bool InPlaceFile::Open(std::u16string_view path) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & refused) != 0) {
    CloseHandle(file);
    return false;
  }
  file_ = reinterpret_cast<intptr_t>(file);
  failed_ = false;
  return true;
}

bool InPlaceFile::Write(std::string_view bytes) {
  if (file_ == -1) return false;
  while (!bytes.empty() && !failed_) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(HandleOf(file_), bytes.data(), piece, &written, nullptr) || written == 0) {
      failed_ = true;
    } else {
      bytes.remove_prefix(written);
    }
  }
  return !failed_;
}

bool InPlaceFile::Finish() {
  if (file_ == -1) return false;
  const HANDLE file = HandleOf(file_);
  file_ = -1;
  const bool cut = SetEndOfFile(file) != 0;
  const bool closed = CloseHandle(file) != 0;
  return !failed_ && cut && closed;
}
