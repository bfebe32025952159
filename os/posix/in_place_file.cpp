/*
 * Overwrites a regular file where it stands, without a temporary copy. Open, Write and Finish run
 * in that order and share the descriptor and a failure flag, which makes later writes do nothing
 * and Finish return false.
 */
#include "os/in_place_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "os/descriptor_io.h"
#include "os/path_text.h"
#include "os/utf.h"

InPlaceFile::~InPlaceFile() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
}

bool InPlaceFile::Open(std::u16string_view path) {
  const int fd = ::open(PathOf(path).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  file_ = fd;
  failed_ = false;
  return true;
}

bool InPlaceFile::Write(std::string_view bytes) {
  if (file_ < 0) return false;
  if (!failed_ && !WriteAllBytes(static_cast<int>(file_), bytes)) failed_ = true;
  return !failed_;
}

bool InPlaceFile::Finish() {
  if (file_ < 0) return false;
  const int fd = static_cast<int>(file_);
  file_ = -1;
  // The offset equals the bytes written since Open, so 80 bytes over an old file of 100 leave 80.
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  const bool cut = end >= 0 && ::ftruncate(fd, end) == 0;
  const bool closed = ::close(fd) == 0;
  return !failed_ && cut && closed;
}
