/*
 * Loops over partial transfers until a buffer is fully written or a descriptor is read to its end;
 * the descriptor stays open either way.
 */
#include "os/descriptor_io.h"

#include <io.h>

#include <algorithm>
#include <climits>

// The runtime's descriptors move at most INT_MAX bytes a call.
bool WriteAllBytes(int fd, const void* bytes, size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const unsigned int piece = static_cast<unsigned int>(std::min<size_t>(size, INT_MAX));
    const int written = _write(fd, at, piece);
    // Zero counts as failure too, as a write without progress would repeat forever.
    if (written <= 0) return false;
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

ReadEnd ReadPieces(int fd, const std::function<bool(std::string_view piece)>& take) {
  char buffer[65536];
  for (;;) {
    const int got = _read(fd, buffer, sizeof buffer);
    if (got < 0) return ReadEnd::Failed;
    if (got == 0) return ReadEnd::End;
    // The piece points into buffer, which the next read overwrites.
    if (!take({buffer, static_cast<size_t>(got)})) return ReadEnd::Stopped;
  }
}
