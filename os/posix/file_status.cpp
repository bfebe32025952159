/*
 * Asks the system about a path, following links, and words the message for the player when a file
 * there cannot be read.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/path_text.h"
#include "os/system_services.h"
#include "os/utf.h"

bool TellPlayerIfUnreadable(std::u16string_view path) {
  const std::string native = PathOf(path).native();
  struct stat status {};
  const char* reason = nullptr;
  if (::stat(native.c_str(), &status) != 0 || ::access(native.c_str(), R_OK) != 0) {
    // errno is from whichever call failed, since the second is not made after the first fails.
    reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "not a file";
  }
  if (reason == nullptr) return true;
  TellPlayer("cannot read " + Utf16ToUtf8(path) + ": " + reason);
  return false;
}

bool FileExists(std::u16string_view path) {
  struct stat status {};
  return ::stat(PathOf(path).c_str(), &status) == 0;
}
