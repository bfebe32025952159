/*
 * Keeps at a descriptor until the transfer is over: writing goes on until the last byte is taken,
 * reading until the end, an error or a refusal by the receiver.
 */
#include "os/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

bool WriteAllBytes(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take less than offered: of 10 bytes with 4 taken, the next turn offers the last
    // 6.
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

ReadEnd ReadPieces(int fd, const std::function<bool(std::string_view piece)>& take) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadEnd::Failed;
    if (got == 0) return ReadEnd::End;
    if (!take({buffer, static_cast<size_t>(got)})) return ReadEnd::Stopped;
  }
}
