#include "device/page_memory.h"

#include <sys/mman.h>

#include <cstdint>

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
  // A large page's worth more is mapped than needed and trimmed at both ends to find the aligned start.
  const size_t length = MappedLength(bytes);
  const size_t mapped = length + kLargePageBytes;
  void* pages = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(pages);
  auto* aligned = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(start), kLargePageBytes));
  if (aligned != start) ::munmap(start, static_cast<size_t>(aligned - start));
  uint8_t* end = aligned + length;
  if (const size_t tail = static_cast<size_t>(start + mapped - end); tail != 0) ::munmap(end, tail);
  // Without large pages (switched off, or an old kernel) the memory serves as it is.
  ::madvise(aligned, length, MADV_HUGEPAGE);
  return aligned;
}

void UnmapLargePages(void* pages, size_t bytes) {
  if (pages != nullptr) ::munmap(pages, MappedLength(bytes));
}
