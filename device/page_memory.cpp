#include "device/page_memory.h"

#include <cstdint>

#include "os/system_pages.h"

namespace {

constexpr size_t kSmallPageBytes = 4096;

size_t RoundUp(size_t bytes, size_t to) {
  return (bytes + to - 1) / to * to;
}

// The length mapped for bytes: up to the next large page when the tail fills most of it.
size_t MappedLength(size_t bytes) {
  const size_t tail = bytes % kLargePageBytes;
  return tail == 0 || WorthLargePages(tail) ? RoundUp(bytes, kLargePageBytes)
                                            : RoundUp(bytes, kSmallPageBytes);
}

}  // namespace

void* MapLargePages(size_t bytes) {
  const size_t length = MappedLength(bytes);
  void* pages = MapZeroedPages(length, kLargePageBytes);
  // Without large pages (switched off, or an old kernel) the memory serves as it is.
  if (pages != nullptr) AskForLargePages(pages, length);
  return pages;
}

void UnmapLargePages(void* pages, size_t bytes) {
  UnmapPages(pages, MappedLength(bytes));
}
