// Cost of K for large orders by the uniform expansions: one member and runs
// of 30 (reported per member) for the Debye-type variant (real and complex
// z), the Airy-type variant (near the imaginary axis, at and away from the
// turning point), the continuation of both to the left half plane, where
// the I terms are added, and scaled values far beyond the turning point and
// for |z| below a quarter of the order.  Every call is also checked for heap
// allocation: allocs_per_call must be 0.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <complex>
#include <cstdlib>
#include <new>

#include "uniform/k_uniform.hpp"

#include "allocation_counter.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;

struct Case {
  complex z;
  double nu;
};

// state.range(0): the case; state.range(1): n; state.range(2): scaling.
constexpr std::array<Case, 8> cases{{
    {complex(50.0, 0.0), 100.3},        // Debye, real axis
    {complex(120.0, 90.0), 200.5},      // Debye, complex
    {complex(10.0, 150.0), 100.3},      // Airy, beyond the turning point
    {complex(1.0, 100.5), 100.25},      // Airy, at the turning point
    {complex(-120.0, 90.0), 200.5},     // Debye, continued
    {complex(-10.0, -150.0), 100.3},    // Airy, continued
    {complex(2231.4, -212.8), 314.53},  // Debye, far beyond the turning point
    {complex(2.49, 2.75), 139.53},      // Debye, |z| below a quarter of the order
}};

void BM_KUniform(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const Case c = cases[static_cast<std::size_t>(state.range(0))];
  const int n = static_cast<int>(state.range(1));
  const int scaling = static_cast<int>(state.range(2));
  const int rotation = c.z.real() >= 0.0 ? 0 : (c.z.imag() < 0.0 ? -1 : 1);
  std::array<complex, 30> y{};
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::k_uniform(c.z, c.nu, scaling, rotation, n, std::span<complex>(y.data(), static_cast<std::size_t>(n)),
                      count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_KUniform)
    ->ArgNames({"case", "n", "scaling"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 30}, {1}})
    ->Args({4, 1, 2})
    ->Args({4, 30, 2})
    ->Args({5, 30, 2})
    ->ArgsProduct({{6, 7}, {1, 30}, {2}});

}  // namespace

BENCHMARK_MAIN();
