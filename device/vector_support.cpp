/*
 * Takes the lower of two widths: what the processor offers, and a limit that can be moved at run
 * time.
 */
#include "device/vector_support.h"

namespace {

VectorWidth Offered() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) return VectorWidth::kAvx2;
#endif
#if defined(__SSE2__)
  return VectorWidth::kSse2;
#else
  return VectorWidth::kScalar;
#endif
}

// Starts at the widest value, so it narrows nothing until LimitVectors is called.
VectorWidth limit = VectorWidth::kAvx2;

}  // namespace

VectorWidth UsableVectors() {
  static const VectorWidth offered = Offered();
  return static_cast<int>(limit) < static_cast<int>(offered) ? limit : offered;
}

VectorWidth LimitVectors(VectorWidth widest) {
  const VectorWidth before = limit;
  limit = widest;
  return before;
}
