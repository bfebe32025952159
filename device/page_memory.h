// Memory for the device's frame-sized buffers on the processor's 2 MiB pages where the system gives
// them. A frame then takes one or two address translations in place of hundreds of 4 KiB pages', each
// asked for anew by the rows of a draw, a frame's width apart, once the frame is out of the caches.
#pragma once

#include <cstddef>
#include <new>

inline constexpr size_t kLargePageBytes = size_t{2} << 20;

// True for a buffer worth its own large pages: one of at least three quarters of a page.
constexpr bool WorthLargePages(size_t bytes) {
  return bytes >= kLargePageBytes / 4 * 3;
}

// Zeroed, writable memory of bytes (> 0), starting on a 2 MiB boundary and asked of the system to be
// backed by 2 MiB pages, each taken when it is first touched; where the system refuses them, the
// memory is made of ordinary pages. A tail short of three quarters of a large page stays on ordinary
// pages, so that no more than a quarter of one is held in vain. Null when no memory could be mapped.
void* MapLargePages(size_t bytes);

// Gives back what MapLargePages(bytes) returned; null is allowed.
void UnmapLargePages(void* pages, size_t bytes);

// For a vector of pixels: large pages for a buffer that fills them, the ordinary heap for the rest.
template <typename T>
struct LargePageAllocator {
  using value_type = T;

  LargePageAllocator() = default;
  template <typename U>
  explicit LargePageAllocator(const LargePageAllocator<U>&) {}

  T* allocate(size_t n) {
    if (!WorthLargePages(n * sizeof(T))) return static_cast<T*>(::operator new(n * sizeof(T)));
    void* pages = MapLargePages(n * sizeof(T));
    if (pages == nullptr) throw std::bad_alloc();
    return static_cast<T*>(pages);
  }
  void deallocate(T* p, size_t n) {
    if (!WorthLargePages(n * sizeof(T))) return ::operator delete(p);
    UnmapLargePages(p, n * sizeof(T));
  }

  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};
