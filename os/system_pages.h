// Memory straight from the system's pages: zero without being written, and each page costing nothing
// until it is first touched.
#pragma once

#include <cstddef>

// Zeroed, writable memory of bytes (> 0, a multiple of 4096) starting on a multiple of alignment (a
// power of two, at least 4096). Null when the system gives none.
void* MapZeroedPages(size_t bytes, size_t alignment);
// Gives back what MapZeroedPages(bytes, ...) returned; null is allowed.
void UnmapPages(void* pages, size_t bytes);
// Asks the system to back the pages with 2 MiB pages where it can; a request only.
void AskForLargePages(void* pages, size_t bytes);
