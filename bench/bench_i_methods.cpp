// The I methods for runs of orders, each in the middle of the region
// where it is used: the power series (|z| = 1), Hankel's large-argument
// expansion (|z| = 40, and 400 for a run of 20 so that d^2 <= 2|z|) and
// Miller's algorithm (|z| = 10, and 15 for a run of 20 so that
// |z|^2/4 > d + 1), and the ratios normalised by the Wronskian with K.
// time_per_member is the time per call divided by n;
// allocs_per_call must be 0.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <complex>
#include <cstdlib>
#include <new>

#include "i_methods/i_large_argument.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_power_series.hpp"
#include "i_methods/i_wronskian.hpp"

#include "allocation_counter.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;

enum Method { series = 0, large_argument = 1, miller = 2 };

// state.range(0): method; state.range(1): n; state.range(2): |z| in
// hundredths; state.range(3): order in hundredths.  arg z = 0.6.
void BM_IMethod(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const auto method = static_cast<Method>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const complex z = std::polar(static_cast<double>(state.range(2)) / 100.0, 0.6);
  const double nu = static_cast<double>(state.range(3)) / 100.0;
  std::array<complex, 20> y{};
  const std::span<complex> out(y.data(), static_cast<std::size_t>(n));
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    switch (method) {
      case series:
        cylfun::i_power_series(z, nu, 1, n, out, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
        break;
      case large_argument:
        cylfun::i_large_argument(z, nu, 1, n, out, count, lim.asym_radius, lim.tolerance, lim.exp_limit,
                                 lim.exp_scale_limit);
        break;
      case miller:
        cylfun::i_miller(z, nu, 1, n, out, count, lim.tolerance);
        break;
    }
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  if (count != 0) state.SkipWithError("unexpected count");
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_IMethod)
    ->ArgNames({"method", "n", "z_x100", "nu_x100"})
    // power series
    ->Args({series, 1, 100, 0})
    ->Args({series, 1, 100, 30})
    ->Args({series, 20, 100, 30})
    // large-argument expansion
    ->Args({large_argument, 1, 4000, 30})
    ->Args({large_argument, 20, 40000, 30})
    // Miller's algorithm
    ->Args({miller, 1, 1000, 30})
    ->Args({miller, 20, 1500, 30});

// I from the ratios and the Wronskian with K, where the selector uses it
// (|z| = 50, order 40.3): arg z = 0.6, and on the imaginary axis, where the
// K pair and the ratios are carried in extended precision.
void BM_IWronskian(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const int n = static_cast<int>(state.range(0));
  const complex z = state.range(1) ? complex(0.0, 50.0) : std::polar(50.0, 0.6);
  std::array<complex, 20> y{};
  std::array<complex, 2> k_pair{};
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::i_wronskian(z, 40.3, 1, n, std::span<complex>(y.data(), static_cast<std::size_t>(n)), count, k_pair,
                        lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  if (count != 0) state.SkipWithError("unexpected count");
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_IWronskian)->ArgNames({"n", "imag_axis"})->Args({1, 0})->Args({20, 0})->Args({1, 1})->Args({20, 1});

}  // namespace

BENCHMARK_MAIN();
