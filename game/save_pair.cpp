#include "game/save_pair.h"

#include <unistd.h>

#include <cerrno>

#include "os/readable_file.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037u;
constexpr uint64_t kFnvPrime = 1099511628211u;

void Hash(ItemSaveStamp& stamp, std::string_view bytes) {
  for (const char byte : bytes) {
    stamp.hash ^= static_cast<unsigned char>(byte);
    stamp.hash *= kFnvPrime;
  }
  stamp.size += bytes.size();
}

}  // namespace

ItemSaveStamp StampOf(std::string_view itemSaveBytes) {
  ItemSaveStamp stamp{true, 0, kFnvOffset};
  Hash(stamp, itemSaveBytes);
  return stamp;
}

ItemSaveStamp StampOfFile(std::u16string_view path) {
  int fd = -1;
  if (OpenReadableFile(path, fd) != FileOpening::Opened) return {};
  // Read in pieces: the item save holds whole descriptions and may be large.
  ItemSaveStamp stamp = StampOf({});
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) stamp = {};
    if (got <= 0) break;
    Hash(stamp, {buffer, static_cast<size_t>(got)});
  }
  ::close(fd);
  return stamp;
}
