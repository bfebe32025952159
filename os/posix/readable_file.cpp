/*
 * Opens a file for reading without waiting on it; the stream form is built on the descriptor form.
 */
#include "os/readable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/path_text.h"
#include "os/utf.h"

FileOpening OpenReadableFile(std::u16string_view path, int& descriptor) {
  descriptor = -1;
  const int fd = ::open(PathOf(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileOpening::Missing : FileOpening::Failed;
  struct stat status {};
  // Asked of the open descriptor, not the path, so the file examined is the one that will be read.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return FileOpening::NotARegularFile;
  }
  // A regular file never blocks; reads go on as with any ordinary open.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return FileOpening::Failed;
  }
  descriptor = fd;
  return FileOpening::Opened;
}

FileHandle OpenReadableStream(std::u16string_view path) {
  int fd = -1;
  if (OpenReadableFile(path, fd) != FileOpening::Opened) return nullptr;
  FileHandle file(::fdopen(fd, "rb"));
  // When fdopen fails the descriptor is still ours to close; once it succeeds, closing the stream
  // closes it too.
  if (!file) ::close(fd);
  return file;
}
