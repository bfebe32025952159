#include "game/save_pair.h"

#include <unistd.h>

#include "os/descriptor_io.h"
#include "os/fnv1a.h"
#include "os/readable_file.h"

namespace {

void Hash(ItemSaveStamp& stamp, std::string_view bytes) {
  stamp.hash = Fnv1a(stamp.hash, bytes.data(), bytes.size());
  stamp.size += bytes.size();
}

}  // namespace

ItemSaveStamp StampOf(std::string_view itemSaveBytes) {
  ItemSaveStamp stamp{true, 0, kFnv1aStart};
  Hash(stamp, itemSaveBytes);
  return stamp;
}

ItemSaveStamp StampOfFile(std::u16string_view path) {
  int fd = -1;
  if (OpenReadableFile(path, fd) != FileOpening::Opened) return {};
  // Read in pieces: the item save holds whole descriptions and may be large.
  ItemSaveStamp stamp = StampOf({});
  const ReadEnd end = ReadPieces(fd, [&](std::string_view piece) {
    Hash(stamp, piece);
    return true;
  });
  ::close(fd);
  return end == ReadEnd::End ? stamp : ItemSaveStamp{};
}
