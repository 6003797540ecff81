// Counting replacement of the global allocation functions, for benchmarks
// that report allocations per call.  Include in exactly one translation unit
// of a benchmark program; the default functions are malloc and free
// underneath as well.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace cylfun_bench {
inline std::atomic<long> allocations{0};
}  // namespace cylfun_bench

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  cylfun_bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
