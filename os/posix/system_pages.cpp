/*
 * Takes zeroed memory at a chosen alignment straight from the kernel, gives it back, and asks for
 * huge pages.
 */
#include "os/system_pages.h"

#include <sys/mman.h>

#include <cstdint>

void* MapZeroedPages(size_t bytes, size_t alignment) {
  constexpr size_t kPageBytes = 4096;
  // More is mapped than needed, then trimmed at both ends to the aligned start.
  const size_t mapped = alignment > kPageBytes ? bytes + alignment : bytes;
  void* pages = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(pages);
  // With alignment 0x200000 and a mapping at 0x7000, this rounds up to 0x200000; the 0x1F9000
  // bytes before the block and the 0x7000 after it are then unmapped.
  const uintptr_t rounded = (reinterpret_cast<uintptr_t>(start) + alignment - 1) / alignment * alignment;
  auto* aligned = reinterpret_cast<uint8_t*>(rounded);
  if (aligned != start) ::munmap(start, static_cast<size_t>(aligned - start));
  uint8_t* end = aligned + bytes;
  if (const size_t tail = static_cast<size_t>(start + mapped - end); tail != 0) ::munmap(end, tail);
  return aligned;
}

void UnmapPages(void* pages, size_t bytes) {
  if (pages != nullptr) ::munmap(pages, bytes);
}

void AskForLargePages(void* pages, size_t bytes) {
  ::madvise(pages, bytes, MADV_HUGEPAGE);
}
