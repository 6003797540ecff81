// The I methods for runs of orders, each in the middle of the region
// where it is used: the power series (|z| = 1), Hankel's large-argument
// expansion (|z| = 40, and 400 for a run of 20 so that d^2 <= 2|z|) and
// Miller's algorithm (|z| = 10, and 15 for a run of 20 so that
// |z|^2/4 > d + 1), the ratios normalised by the Wronskian with K, and the
// continuation of K to Re z < 0 for the Airy functions; the ratios alone;
// the continuation of K to Re z < 0 for runs of orders, which takes its I
// values from these methods.
// time_per_member is the time per call divided by n;
// allocs_per_call must be 0.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <complex>
#include <cstdlib>
#include <new>

#include "i_methods/airy_k_continuation.hpp"
#include "i_methods/i_large_argument.hpp"
#include "i_methods/i_miller.hpp"
#include "i_methods/i_power_series.hpp"
#include "i_methods/i_ratios.hpp"
#include "i_methods/i_wronskian.hpp"
#include "k_methods/k_continuation.hpp"

#include "allocation_counter.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;

enum Method { series = 0, large_argument = 1, miller = 2 };

// state.range(0): method; state.range(1): n; state.range(2): |z| in
// hundredths; state.range(3): order in hundredths; state.range(4): arg z in
// hundredths (0 the positive real axis, -1 the positive imaginary axis).
// The order 33 stands for the double nearest 1/3, the Airy order.
void BM_IMethod(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const auto method = static_cast<Method>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const double modulus = static_cast<double>(state.range(2)) / 100.0;
  const complex z = state.range(4) == 0    ? complex(modulus, 0.0)
                    : state.range(4) == -1 ? complex(0.0, modulus)
                                           : std::polar(modulus, static_cast<double>(state.range(4)) / 100.0);
  const double nu = state.range(3) == 33 ? 1.0 / 3.0 : static_cast<double>(state.range(3)) / 100.0;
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
    ->ArgNames({"method", "n", "z_x100", "nu_x100", "arg"})
    // power series (arg z = 0.6, and single orders on the real axis)
    ->Args({series, 1, 100, 0, 60})
    ->Args({series, 1, 100, 30, 60})
    ->Args({series, 20, 100, 30, 60})
    ->Args({series, 1, 800, 2530, 0})
    // large-argument expansion
    ->Args({large_argument, 1, 4000, 30, 60})
    ->Args({large_argument, 20, 40000, 30, 60})
    ->Args({large_argument, 1, 3000, 30, 0})
    // Miller's algorithm; the imaginary axis at the order 1/3 is the Airy
    // continuation's case; at the order 40.3 the second estimate of the
    // starting index runs too; at arg 1.5 and 1.53 (Re z 0.7 and 0.6) the
    // recurrence is normalised by Neumann's sum, at arg 1.3 (Re z 2.7) by
    // the sum of e^z
    ->Args({miller, 1, 1000, 30, 60})
    ->Args({miller, 1, 1000, 30, 150})
    ->Args({miller, 20, 1500, 30, 153})
    ->Args({miller, 1, 1000, 30, 130})
    ->Args({miller, 20, 1500, 30, 60})
    ->Args({miller, 1, 1500, 530, 0})
    ->Args({miller, 1, 1500, 4030, 0})
    ->Args({miller, 1, 1500, 4030, -1})
    ->Args({miller, 1, 1000, 33, -1})
    ->Args({miller, 1, 2000, 33, -1});

// I from the ratios and the Wronskian with K, where the selector uses it
// (|z| = 50, order 40.3): arg z = 0.6, on the imaginary axis, where the
// K pair and the ratios are carried in extended precision, and on the real
// axis.
void BM_IWronskian(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const int n = static_cast<int>(state.range(0));
  const complex z = state.range(1) == 1 ? complex(0.0, 50.0) : state.range(1) == 2 ? complex(50.0, 0.0)
                                                                                   : std::polar(50.0, 0.6);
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

// state.range(1): 0 arg z = 0.6, 1 the imaginary axis, 2 the real axis.
BENCHMARK(BM_IWronskian)
    ->ArgNames({"n", "axis"})
    ->Args({1, 0})
    ->Args({20, 0})
    ->Args({1, 1})
    ->Args({20, 1})
    ->Args({1, 2})
    ->Args({20, 2});

// The ratios I_(nu+j)/I_(nu+j-1) alone, as the Wronskian uses them:
// state.range(0): n; state.range(1): |z|; state.range(2): order in
// hundredths; state.range(3): 0 arg z = 0.6, 1 the imaginary axis, 2 the
// real axis.  At |z| = 50 and the order 40.3 the top order lies below |z|
// (the backward recurrence runs the extra steps up from it); at the order
// 80.3 above.
void BM_IRatios(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const int n = static_cast<int>(state.range(0));
  const double modulus = static_cast<double>(state.range(1));
  const double nu = static_cast<double>(state.range(2)) / 100.0;
  const complex z = state.range(3) == 1   ? complex(0.0, modulus)
                    : state.range(3) == 2 ? complex(modulus, 0.0)
                                          : std::polar(modulus, 0.6);
  std::array<complex, 20> y{};
  bool ok = true;
  const long before = allocations.load();
  for (auto _ : state) {
    ok = cylfun::i_ratios(z, nu, n, std::span<complex>(y.data(), static_cast<std::size_t>(n)), lim.tolerance);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(ok);
    benchmark::ClobberMemory();
  }
  if (!ok) state.SkipWithError("ratios refused");
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_IRatios)
    ->ArgNames({"n", "z", "nu_x100", "axis"})
    ->Args({1, 50, 4030, 2})
    ->Args({20, 50, 4030, 2})
    ->Args({1, 50, 8030, 2})
    ->Args({1, 50, 4030, 1})
    ->Args({1, 50, 4030, 0})
    ->Args({20, 50, 4030, 0});

// K_nu(z) for Re z <= 0 as the Airy routines use it, at the order 1/3: on
// the imaginary axis (state.range(1) = 0), where zeta lies for Ai on the
// negative real axis, at arg z = 2.5 (state.range(1) = 1) and on the
// negative real axis (state.range(1) = 2, where the recurrences run on real
// values);
// state.range(0): |z| in hundredths; state.range(2): 1 the order 1/3, 2 the
// order 2/3 (Ai').
void BM_AiryKContinuation(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const double modulus = static_cast<double>(state.range(0)) / 100.0;
  const complex z = state.range(1) == 0   ? complex(0.0, modulus)
                    : state.range(1) == 2 ? complex(-modulus, 0.0)
                                          : std::polar(modulus, 2.5);
  const double nu = state.range(2) == 2 ? 2.0 / 3.0 : 1.0 / 3.0;
  std::array<complex, 1> y{};
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::airy_k_continuation(z, nu, 1, 1, 1, y, count, lim.asym_radius, lim.tolerance, lim.exp_limit,
                                lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  if (count != 0) state.SkipWithError("unexpected count");
  cylfun_bench::report_per_member(state, before, 1);
}

BENCHMARK(BM_AiryKContinuation)
    ->ArgNames({"z_x100", "complex", "order"})
    ->Args({150, 0, 1})
    ->Args({263, 0, 1})
    ->Args({800, 0, 1})
    ->Args({800, 0, 2})
    ->Args({1500, 0, 1})
    ->Args({2100, 0, 1})
    ->Args({3000, 0, 1})
    ->Args({800, 1, 1})
    ->Args({800, 1, 2})
    ->Args({263, 1, 1})
    ->Args({1500, 1, 1})
    ->Args({800, 2, 1});

// K_nu(z), ..., K_(nu+n-1)(z) for Re z < 0 by the continuation from w = -z,
// at the order 2.3: |z| = 10 at arg z = 2.5 (the I values of w from Miller's
// algorithm), plain and scaled, single members and runs of 20 (the forward
// recurrence on w); and scaled at z = -400 + 3i, where exp(-2w) times the K
// term of w is negligible and dropped.
// state.range(0): n; state.range(1): scaling; state.range(2): 0 |z| = 10,
// 1 z = -400 + 3i.
void BM_KContinuation(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const int n = static_cast<int>(state.range(0));
  const int scaling = static_cast<int>(state.range(1));
  const complex z = state.range(2) == 1 ? complex(-400.0, 3.0) : std::polar(10.0, 2.5);
  std::array<complex, 20> y{};
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::k_continuation(z, 2.3, scaling, 1, n, std::span<complex>(y.data(), static_cast<std::size_t>(n)), count,
                           lim.asym_radius, lim.uniform_order, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  if (count < 0) state.SkipWithError("unexpected count");
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_KContinuation)
    ->ArgNames({"n", "scaling", "far"})
    ->Args({1, 1, 0})
    ->Args({20, 1, 0})
    ->Args({1, 2, 0})
    ->Args({20, 2, 0})
    ->Args({3, 2, 1});

}  // namespace

BENCHMARK_MAIN();
