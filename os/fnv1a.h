// The one hash the game keeps on disk: 64-bit FNV-1a. It names the glyph cache files and stamps the
// item save a complete save goes with; both only need a cheap hash that changes with any byte.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint64_t kFnv1aStart = 14695981039346656037u;

// The hash after bytes, going on from hash (kFnv1aStart for the first piece).
inline uint64_t Fnv1a(uint64_t hash, const void* bytes, size_t size) {
  constexpr uint64_t kPrime = 1099511628211u;
  const auto* at = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ at[i]) * kPrime;
  return hash;
}
