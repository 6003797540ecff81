// The pieces of the uniform expansions for large order, at orders 100 and
// 1000: Debye's sums (first call forming the terms, or only the prefactor
// and exponent parts; later call re-summing the terms for the other kind),
// the Airy-type sums near the turning point (|w^2| <= 1/4) and away from
// it, with and without the sums, and the overflow pre-test for I and K runs
// of 1 and 30 members at a point where nothing is zeroed (with and without
// its bound-based shortcut, and over the points of the real-axis table).
// The real-argument std::cyl_bessel_i of the same order is a speed peer.
// allocs_per_call must be 0.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <complex>

#include "uniform/airy_type_sums.hpp"
#include "uniform/debye_sums.hpp"
#include "uniform/overflow_pretest.hpp"

#include "allocation_counter.hpp"

using cylfun_bench::allocations;

namespace {

using cylfun::complex;
constexpr cylfun::WorkLimits lim = cylfun::work_limits();

void report(benchmark::State& state, long before) { cylfun_bench::report_per_member(state, before, 1); }

// state.range(0): order; range(1): params_only.  z = 0.8 v exp(0.4 i).
void BM_DebyeSumsFirstCall(benchmark::State& state) {
  const double v = static_cast<double>(state.range(0));
  const int params_only = static_cast<int>(state.range(1));
  const complex z = std::polar(0.8 * v, 0.4);
  std::array<complex, 16> terms{};
  complex p, lp, rp, s;
  const long before = allocations.load();
  for (auto _ : state) {
    int count = 0;
    cylfun::debye_sums(z, v, 1, params_only, lim.tolerance, count, p, lp, rp, s, terms);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(count);
  }
  report(state, before);
}
BENCHMARK(BM_DebyeSumsFirstCall)->ArgNames({"order", "params_only"})->ArgsProduct({{100, 1000}, {0, 1}});

void BM_DebyeSumsLaterCall(benchmark::State& state) {
  const double v = static_cast<double>(state.range(0));
  const complex z = std::polar(0.8 * v, 0.4);
  std::array<complex, 16> terms{};
  complex p, lp, rp, s;
  int count = 0;
  cylfun::debye_sums(z, v, 1, 0, lim.tolerance, count, p, lp, rp, s, terms);
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::debye_sums(z, v, 2, 0, lim.tolerance, count, p, lp, rp, s, terms);
    benchmark::DoNotOptimize(s);
    benchmark::ClobberMemory();
  }
  report(state, before);
}
BENCHMARK(BM_DebyeSumsLaterCall)->ArgName("order")->Arg(100)->Arg(1000);

// state.range(0): order; range(1): 0 near branch (x = 1.05 - 0.05i), 1 far
// branch (x = 1.8 - 0.3i); range(2): params_only.
void BM_AiryTypeSums(benchmark::State& state) {
  const double v = static_cast<double>(state.range(0));
  const complex zn = state.range(1) == 0 ? v * complex(1.05, -0.05) : v * complex(1.8, -0.3);
  const int params_only = static_cast<int>(state.range(2));
  complex p, arg, lp, rp, a, b;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::airy_type_sums(zn, v, params_only, lim.tolerance, p, arg, lp, rp, a, b);
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  report(state, before);
}
BENCHMARK(BM_AiryTypeSums)
    ->ArgNames({"order", "far", "params_only"})
    ->ArgsProduct({{100, 1000}, {0, 1}, {0, 1}});

// state.range(0): order; range(1): ik_kind; range(2): n.  z = 0.5 v (1, 0.4).
// The screen as called (with its bound-based shortcut), and the screen with
// every exponent formed: what the shortcut saves where it applies.
template <auto Screen>
void BM_OverflowPretestOf(benchmark::State& state) {
  const double v = static_cast<double>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  const complex z = 0.5 * v * complex(1.0, 0.4);
  std::array<complex, 30> y{};
  const std::span<complex> out(y.data(), static_cast<std::size_t>(n));
  int count = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    Screen(z, v, 1, kind, n, out, count, lim.tolerance, lim.exp_limit, lim.exp_scale_limit);
    benchmark::DoNotOptimize(count);
  }
  if (count != 0) state.SkipWithError("unexpected count");
  report(state, before);
}
BENCHMARK(BM_OverflowPretestOf<cylfun::overflow_pretest>)
    ->Name("BM_OverflowPretest")
    ->ArgNames({"order", "kind", "n"})
    ->ArgsProduct({{100, 1000}, {1, 2}, {1, 30}});
BENCHMARK(BM_OverflowPretestOf<cylfun::detail::overflow_pretest_full>)
    ->Name("BM_OverflowPretestFull")
    ->ArgNames({"order", "kind", "n"})
    ->ArgsProduct({{100, 1000}, {1, 2}, {1, 30}});

// The screen over the points of a bessel_k run of the real-axis table
// (orders 0..50 as the top order of single values, x in [0.1, 50]), where
// the shortcut always applies; real points and points of the same modulus
// at angle 0.7.  state.range(0): 0 real, 1 complex.
void BM_OverflowPretestTablePoints(benchmark::State& state) {
  std::array<complex, 256> zs{};
  std::array<double, 256> orders{};
  for (std::size_t i = 0; i < zs.size(); ++i) {
    const double x = 0.1 + 49.9 * static_cast<double>((i * 97) % 256) / 255.0;
    zs[i] = state.range(0) == 0 ? complex(x, 0.0) : std::polar(x, 0.7);
    orders[i] = 2.5 + static_cast<double>((i * 31) % 48);
  }
  std::array<complex, 1> y{};
  int count = 0;
  std::size_t i = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    cylfun::overflow_pretest(zs[i], orders[i], 1, 2, 1, y, count, lim.tolerance, lim.exp_limit,
                             lim.exp_scale_limit);
    benchmark::DoNotOptimize(count);
    i = (i + 1) % zs.size();
  }
  report(state, before);
}
BENCHMARK(BM_OverflowPretestTablePoints)->ArgName("complex")->Arg(0)->Arg(1);

// Speed peer: the real-argument I of libstdc++ at x = 0.8 v.
void BM_PeerStdCylBesselI(benchmark::State& state) {
  const double v = static_cast<double>(state.range(0));
  // The argument through a volatile: DoNotOptimize on a double lvalue may
  // hand it over in an integer register and lose it.
  volatile double x_in = 0.8 * v;
  for (auto _ : state) {
    const double x = x_in;
    double r = std::cyl_bessel_i(v, x);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PeerStdCylBesselI)->ArgName("order")->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
