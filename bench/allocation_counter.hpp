// Counting replacement of the global allocation functions, for benchmarks
// that report allocations per call.  Include in exactly one translation unit
// of a benchmark program; the default functions are malloc and free
// underneath as well.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

namespace cylfun_bench {

inline std::atomic<long> allocations{0};

// Allocations per iteration since `before`, time per member of a run of n,
// and items processed.
inline void report_per_member(benchmark::State& state, long before, int n) {
  const long allocs = allocations.load() - before;
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  // Seconds per member (shown with an SI prefix, n = nanoseconds).
  state.counters["time_per_member"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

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
