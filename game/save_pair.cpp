#include "game/save_pair.h"

#include <sys/stat.h>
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

bool FileHasStamp(std::u16string_view path, const ItemSaveStamp& stamp) {
  if (!stamp.present) return false;
  int fd = -1;
  if (OpenReadableFile(path, fd) != FileOpening::Opened) return false;
  struct stat status {};
  bool same = ::fstat(fd, &status) == 0 && static_cast<uint64_t>(status.st_size) == stamp.size;
  if (same) {
    // Read in pieces: the item save holds whole descriptions and may be large.
    ItemSaveStamp read = StampOf({});
    same = ReadPieces(fd,
                      [&](std::string_view piece) {
                        Hash(read, piece);
                        return read.size <= stamp.size;  // a file that grows while it is read is not the one
                      }) == ReadEnd::End &&
           read == stamp;
  }
  ::close(fd);
  return same;
}
