/*
 * Asks Windows about a path and words the answer for the player. The readability check goes from
 * the attributes to a real open, and the first obstacle found becomes the reason; an empty reason
 * means readable.
 */
#include <windows.h>

#include <string>

#include "os/system_services.h"
#include "os/utf.h"
#include "os/windows/wide_text.h"

std::string ErrorReason(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return "No such file or directory";
    case ERROR_ACCESS_DENIED:
      return "Permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "in use by another program";
    default:
      return "Windows error " + std::to_string(error);
  }
}

bool TellPlayerIfUnreadable(std::u16string_view path) {
  const std::wstring wide = Wide(path);
  std::string reason;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    reason = ErrorReason(GetLastError());
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "not a file";
  } else {
    // Sharing everything keeps this check from failing merely because another program has the file
    // open for writing.
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      reason = ErrorReason(GetLastError());
    } else {
      // A device or a pipe can be opened like a file.
      if (GetFileType(file) != FILE_TYPE_DISK) reason = "not a file";
      CloseHandle(file);
    }
  }
  if (reason.empty()) return true;
  TellPlayer("cannot read " + Utf16ToUtf8(path) + ": " + reason);
  return false;
}

bool FileExists(std::u16string_view path) {
  // Any failure to get the attributes counts as absent, whatever its cause.
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}
