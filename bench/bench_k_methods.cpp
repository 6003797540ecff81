// Cost of K in the right half plane: one member at |z| = 0.5 (Temme's
// series), 2.5, 20 (Miller's recurrence from the empirical start index, 74
// and 18 terms on the real axis), 200 (tested start index), and runs of 30
// members (reported per member); on the real axis and on the imaginary axis
// also through the complex form.  Every call is also checked for heap
// allocation: allocs_per_call must be 0.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <complex>
#include <cstdlib>
#include <new>

#include "k_methods/k_right_half_plane.hpp"
#include "k_methods/k_right_half_plane_complex.hpp"
#include "k_methods/k_start_index.hpp"

#include "allocation_counter.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;

// state.range(0): |z| in hundredths; state.range(1): n; state.range(2): 1 for
// a point on the real axis, 0 for arg z = 0.6, 2 for a point on the real axis
// carried through the complex form (the cost the real-axis form saves), 3 and
// 4 for a point on the imaginary axis at the Airy order 1/3 (the K that Ai
// needs for x < 0), by the exact-axis form and by the complex form, 5 for a
// point on the real axis at the Airy order 1/3 (the K that Ai needs for
// x > 0), 6 for a point on the imaginary axis at the Airy order 2/3 (the K
// that Ai' needs for x < 0).
void BM_KRightHalfPlane(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const double a = static_cast<double>(state.range(0)) / 100.0;
  const int n = static_cast<int>(state.range(1));
  const long kind = state.range(2);
  const complex z = (kind == 3 || kind == 4 || kind == 6) ? complex(0.0, a)
                    : kind != 0                         ? complex(a, 0.0)
                                                        : std::polar(a, 0.6);
  const double nu = kind == 6 ? 2.0 / 3.0 : kind >= 3 ? 1.0 / 3.0 : 0.3;
  const auto method =
      (kind == 2 || kind == 4) ? cylfun::detail::k_right_half_plane_complex : cylfun::k_right_half_plane;
  std::array<complex, 30> y{};
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    method(z, nu, 1, n, std::span<complex>(y.data(), static_cast<std::size_t>(n)), count,
                               lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  cylfun_bench::report_per_member(state, before, n);
}

BENCHMARK(BM_KRightHalfPlane)
    ->ArgNames({"z_x100", "n", "real"})
    ->Args({50, 1, 0})
    ->Args({250, 1, 0})
    ->Args({250, 1, 1})
    ->Args({250, 1, 2})
    ->Args({2000, 1, 0})
    ->Args({2000, 1, 1})
    ->Args({2000, 1, 2})
    ->Args({20000, 1, 0})
    ->Args({50, 30, 0})
    ->Args({250, 30, 0})
    ->Args({2000, 30, 0})
    ->Args({20000, 30, 0})
    // The real axis, real-axis form against the complex form.
    ->Args({50, 1, 1})
    ->Args({50, 1, 2})
    ->Args({50, 30, 1})
    ->Args({50, 30, 2})
    ->Args({2000, 30, 1})
    ->Args({2000, 30, 2})
    ->Args({20000, 1, 1})
    ->Args({20000, 1, 2})
    // Near-underflow mode: unscaled K at Re z = 700, where the leading
    // members are rescued through their logarithms.
    ->Args({70000, 1, 1})
    ->Args({70000, 1, 2})
    ->Args({70000, 30, 1})
    ->Args({70000, 30, 2})
    // The imaginary axis at the order 1/3: Temme's series, Miller's
    // recurrence near and far from |z| = 2.
    ->Args({100, 1, 3})
    ->Args({100, 1, 4})
    ->Args({250, 1, 3})
    ->Args({250, 1, 4})
    ->Args({2000, 1, 3})
    ->Args({2000, 1, 4})
    // Temme's series at the Airy orders (constants for the pieces that
    // depend on the order alone): the imaginary axis at the order 2/3, the
    // real axis at the order 1/3.
    ->Args({100, 1, 6})
    ->Args({150, 1, 5})
    // The real axis at the order 1/3.
    ->Args({250, 1, 5})
    ->Args({2000, 1, 5})
    // Runs on the imaginary axis: the forward recurrence in extended
    // precision.
    ->Args({2000, 30, 3})
    ->Args({2000, 30, 4});

// One member at the order 40.3, where the forward recurrence from the
// reduced order takes 40 steps: |z| = 0.5 (Temme's series), 2.5 and 20
// (Miller's recurrence); state.range(1) as state.range(2) above (0: arg z =
// 0.6, 1: the real axis, 2: the real axis through the complex form).
void BM_KRightHalfPlaneHighOrder(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const double a = static_cast<double>(state.range(0)) / 100.0;
  const long kind = state.range(1);
  const complex z = kind != 0 ? complex(a, 0.0) : std::polar(a, 0.6);
  const auto method = kind == 2 ? cylfun::detail::k_right_half_plane_complex : cylfun::k_right_half_plane;
  std::array<complex, 1> y{};
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    method(z, 40.3, 1, 1, std::span<complex>(y.data(), 1), count, lim.tolerance, lim.exp_limit,
           lim.exp_scale_limit);
    benchmark::DoNotOptimize(y.data());
    benchmark::DoNotOptimize(count);
    benchmark::ClobberMemory();
  }
  cylfun_bench::report_per_member(state, before, 1);
}

BENCHMARK(BM_KRightHalfPlaneHighOrder)
    ->ArgNames({"z_x100", "real"})
    ->ArgsProduct({{50, 250, 2000}, {0, 1, 2}});

// The start index alone, with its |cos(pi d)| (k_start_cos) formed in the
// loop, reduced order 0.3: state.range(0) |z| in hundredths (2.5 and 20 by
// the formula with its library logarithm and, off the real axis, two
// cosines; 30 and 45 by the forward test recurrence); state.range(1) 1 for
// the real axis, 0 for arg z = 0.6, 2 for the imaginary axis.
void BM_KStartIndex(benchmark::State& state) {
  constexpr cylfun::WorkLimits lim = cylfun::work_limits();
  const double a = static_cast<double>(state.range(0)) / 100.0;
  const long kind = state.range(1);
  const complex z = kind == 1 ? complex(a, 0.0) : kind == 2 ? complex(0.0, a) : std::polar(a, 0.6);
  const double d0 = 0.3;
  const double q = std::fabs(0.25 - d0 * d0);
  int index = 0;
  int passes = 0;
  // The order through a volatile: DoNotOptimize on a double lvalue may hand
  // it over in an integer register and lose it (seen here at -O3).
  volatile double order = d0;
  for (auto _ : state) {
    complex zz = z;
    const double d = order;
    benchmark::DoNotOptimize(zz);
    cylfun::k_start_index(zz, a, cylfun::k_start_cos(d), q, lim.tolerance, index, passes);
    benchmark::DoNotOptimize(index);
    benchmark::DoNotOptimize(passes);
  }
  state.counters["passes"] = passes;
  state.counters["index"] = index;
}

BENCHMARK(BM_KStartIndex)->ArgNames({"z_x100", "real"})->ArgsProduct({{250, 2000, 3000, 4500}, {1, 0, 2}});

}  // namespace

BENCHMARK_MAIN();
