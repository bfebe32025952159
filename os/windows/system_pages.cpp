#include "os/system_pages.h"

#include <windows.h>

#include <cstdint>

// A reservation cannot be trimmed, so an aligned one is found by reserving more, giving it back and
// taking the aligned part at once; another thread may take the place in between, then it is tried again.
void* MapZeroedPages(size_t bytes, size_t alignment) {
  constexpr size_t kAllocationGranularity = 65536;
  if (alignment <= kAllocationGranularity) {
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    void* probe = VirtualAlloc(nullptr, bytes + alignment, MEM_RESERVE, PAGE_NOACCESS);
    if (probe == nullptr) return nullptr;
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(probe) + alignment - 1) / alignment * alignment;
    VirtualFree(probe, 0, MEM_RELEASE);
    if (void* pages =
            VirtualAlloc(reinterpret_cast<void*>(aligned), bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) {
      return pages;
    }
  }
  return nullptr;
}

void UnmapPages(void* pages, size_t) {
  if (pages != nullptr) VirtualFree(pages, 0, MEM_RELEASE);
}

// Large pages on Windows need a privilege that a game does not hold; ordinary pages serve.
void AskForLargePages(void*, size_t) {}
