// I by the uniform expansions for large order: the Debye-type variant
// (arg z = 0.6) and the Airy-type variant (arg z = 1.3), without the order
// shift (order 200, |z| = 150) and with it (order 30, |z| = 300, raised to
// just above uniform_order), for a single order and a run of 30.
// time_per_member is the time per call divided by n; allocs_per_call must
// be 0.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>

#include "uniform/i_uniform.hpp"

#include "allocation_counter.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;

// state.range(0): arg z in hundredths; state.range(1): n; state.range(2):
// |z|; state.range(3): lowest order; state.range(4): 1 to raise the order.
void BM_IUniform(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const complex z = std::polar(static_cast<double>(state.range(2)), static_cast<double>(state.range(0)) / 100.0);
  const int n = static_cast<int>(state.range(1));
  const double nu = static_cast<double>(state.range(3));
  const double top = nu + (n - 1);
  const int shift =
      state.range(4) != 0 && top < lim.uniform_order ? static_cast<int>(std::trunc(lim.uniform_order - top)) + 1 : 0;
  std::array<complex, 30> y{};
  const std::span<complex> out(y.data(), static_cast<std::size_t>(n));
  int count = 0;
  int remaining = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::i_uniform(z, nu, 1, n, out, count, shift, remaining, lim.uniform_order, lim.tolerance, lim.exp_limit,
                      lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  if (count != 0 || remaining != 0) state.SkipWithError("unexpected count");
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_IUniform)
    ->ArgNames({"arg_x100", "n", "z", "nu", "shift"})
    // Debye-type variant
    ->Args({60, 1, 150, 200, 0})
    ->Args({60, 30, 150, 200, 0})
    ->Args({60, 1, 300, 30, 1})
    ->Args({60, 30, 300, 30, 1})
    // Airy-type variant
    ->Args({130, 1, 150, 200, 0})
    ->Args({130, 30, 150, 200, 0})
    ->Args({130, 1, 300, 30, 1})
    ->Args({130, 30, 300, 30, 1});

}  // namespace

BENCHMARK_MAIN();
